#pragma once

// The records at the top of the store's files: the snapshot envelope of mailbox.json,
// the header line of journal.jsonl, and the pieces of one journal op line
// ({"PutMail": item}, {"RemoveMail": id}, {"PutFolder": folder}, {"RemoveFolder": id},
// {"Replace": data set} or {"PutRecords": changes}).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/json_reader.h"
#include "base/record.h"
#include "model/mailbox.h"

namespace qm::stored {

// The snapshot file's envelope around the data set. Unknown keys are skipped.
struct SnapshotFile {
  uint32_t quillmere_snapshot = 0;  // format marker; 1 is written
  uint64_t generation = 0;
  model::Mailbox mailbox;

  friend bool operator==(const SnapshotFile&, const SnapshotFile&) = default;
};

// The first line of the journal. Unknown keys are refused.
struct JournalHeader {
  uint32_t quillmere_journal = 0;  // format marker; 1 is written, not checked on reading
  uint64_t generation = 0;         // of the snapshot the journal continues

  friend bool operator==(const JournalHeader&, const JournalHeader&) = default;
};

// The content of a snapshot file starts with these 21 bytes when it has an envelope;
// any other content is a bare data set of generation 0.
inline constexpr std::string_view kSnapshotEnvelopeStart = R"({"quillmere_snapshot")";

// The journal op variants in their stored order.
enum class JournalOpKind : uint8_t {
  PutMail,
  RemoveMail,
  PutFolder,
  RemoveFolder,
  Replace,
  PutRecords
};

// The stored name of an op: "PutMail", "RemoveMail", "PutFolder", "RemoveFolder",
// "Replace" or "PutRecords".
std::string_view journal_op_kind_name(JournalOpKind kind);
// The kind of a stored name, matched exactly; none for any other text.
std::optional<JournalOpKind> parse_journal_op_kind(std::string_view name);

// Each reads one value at the reader's position into `out` (default-constructed);
// false with the error recorded in `in`.
bool read_snapshot_file(base::JsonReader& in, SnapshotFile& out);
bool read_journal_header(base::JsonReader& in, JournalHeader& out);
// The id of a RemoveMail or RemoveFolder op: an unsigned 64-bit number.
bool read_journal_id(base::JsonReader& in, uint64_t& out);

// Just inside the `{` of a journal op: reads its one key, the op's name, and the colon
// after it.
bool read_journal_op_key(base::JsonReader& in, JournalOpKind& out);
// At a journal op written as a plain string: reads the name. Every op carries data, so
// the line reader refuses a known name here too (see read_journal_op_start).
bool read_journal_op_string(base::JsonReader& in, JournalOpKind& out);

// The start of one journal op line, up to its data: takes the object's nesting level and
// reads the key and colon, leaving the reader before the data. A string, an unknown name
// or any other value fails with the reader's error.
bool read_journal_op_start(base::JsonReader& in, JournalOpKind& out);
// After the data: whitespace, then the closing brace (a second key fails with "expected
// value"); gives the level back.
bool read_journal_op_end(base::JsonReader& in);

}  // namespace qm::stored

namespace qm::base {

template <>
const StoredType& stored_type<stored::SnapshotFile>();
template <>
const StoredType& stored_type<stored::JournalHeader>();

}  // namespace qm::base
