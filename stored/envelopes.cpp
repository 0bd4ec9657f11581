#include "stored/envelopes.h"

#include <array>
#include <string>

#include "stored/mailbox.h"

namespace qm::base {

template <>
const StoredType& stored_type<stored::SnapshotFile>() {
  using stored::SnapshotFile;
  static const Record<SnapshotFile> type(
      "SnapshotFile", {
                          field<&SnapshotFile::quillmere_snapshot>("quillmere_snapshot"),
                          field<&SnapshotFile::generation>("generation"),
                          field<&SnapshotFile::mailbox>("mailbox"),
                      });
  return type;
}

template <>
const StoredType& stored_type<stored::JournalHeader>() {
  using stored::JournalHeader;
  static const Record<JournalHeader> type(
      "JournalHeader",
      {
          field<&JournalHeader::quillmere_journal>("quillmere_journal"),
          field<&JournalHeader::generation>("generation"),
      },
      kRejectUnknownKeys);
  return type;
}

}  // namespace qm::base

namespace qm::stored {
namespace {

using namespace base::json_fault;

constexpr std::array<std::string_view, 6> kOpNames = {"PutMail",      "RemoveMail", "PutFolder",
                                                      "RemoveFolder", "Replace",    "PutRecords"};

// The name at the reader's quotation mark, matched exactly.
bool read_op_name(base::JsonReader& in, JournalOpKind& out) {
  std::string_view text;
  if (!in.read_string(text)) return false;
  if (const auto kind = parse_journal_op_kind(text)) {
    out = *kind;
    return true;
  }
  return in.fail(
      "unknown variant `" + std::string(text) +
      "`, expected one of `PutMail`, `RemoveMail`, `PutFolder`, `RemoveFolder`, `Replace`, "
      "`PutRecords`");
}

}  // namespace

std::string_view journal_op_kind_name(JournalOpKind kind) {
  return kOpNames[static_cast<size_t>(kind)];
}

std::optional<JournalOpKind> parse_journal_op_kind(std::string_view name) {
  for (size_t i = 0; i < kOpNames.size(); ++i) {
    if (kOpNames[i] == name) return static_cast<JournalOpKind>(i);
  }
  return std::nullopt;
}

bool read_snapshot_file(base::JsonReader& in, SnapshotFile& out) {
  return base::read_stored(in, out);
}

bool read_journal_header(base::JsonReader& in, JournalHeader& out) {
  return base::read_stored(in, out);
}

bool read_journal_id(base::JsonReader& in, uint64_t& out) {
  return base::read_stored(in, out);
}

bool read_journal_op_key(base::JsonReader& in, JournalOpKind& out) {
  const int c = in.peek();
  if (c == base::JsonReader::kEnd) return in.fail_next(kEofObject);
  if (c == '}') return in.fail_next(kExpectedValue);
  if (c != '"') return in.fail_next(kKeyMustBeString);
  return read_op_name(in, out) && in.read_colon();
}

bool read_journal_op_string(base::JsonReader& in, JournalOpKind& out) {
  const int c = in.peek();
  if (c == base::JsonReader::kEnd) return in.fail_next(kEofValue);
  if (c != '"') return base::fail_invalid_type(in, "variant identifier");
  return read_op_name(in, out);
}

bool read_journal_op_start(base::JsonReader& in, JournalOpKind& out) {
  switch (in.peek()) {
    case base::JsonReader::kEnd:
      return in.fail_next(kEofValue);
    case '"':
      return read_journal_op_string(in, out) &&
             in.fail("invalid type: unit variant, expected newtype variant");
    case '{':
      return in.enter() && read_journal_op_key(in, out);
    default:
      return in.fail_next(kExpectedValue);
  }
}

bool read_journal_op_end(base::JsonReader& in) {
  in.leave();
  const int c = in.peek();
  if (c == '}') {
    in.skip_byte();
    return true;
  }
  return in.fail_next(c == base::JsonReader::kEnd ? kEofObject : kExpectedValue);
}

}  // namespace qm::stored
