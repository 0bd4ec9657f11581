// The snapshot envelope, the journal header and the journal op line.

#include "stored/envelopes.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/folder.h"
#include "stored/io.h"
#include "stored/mail_item.h"
#include "stored/mailbox.h"
#include "stored/record_changes.h"
#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;

constexpr std::string_view kEmptyMailbox =
    R"({"accounts":[],"folders":{},"mail":{},"appointments":{},"contacts":{},"tasks":{},)"
    R"("notes":{},"categories":[],"rules":[],"quick_steps":[],"views":{},"next_id":0})";

std::string snapshot(std::string_view members) {
  return "{" + std::string(members) + "}";
}

TEST(StoredSnapshotFile, KeysMarkersAndForms) {
  const std::string mailbox(kEmptyMailbox);
  const auto read = read_ok<SnapshotFile>(
      snapshot(R"("quillmere_snapshot":1,"generation":7,"extra":[1],"mailbox":)" + mailbox));
  EXPECT_EQ(read.quillmere_snapshot, 1u);
  EXPECT_EQ(read.generation, 7u);
  EXPECT_EQ(read_ok<SnapshotFile>("[1,7," + mailbox + "]"), read);
  expect_read_cases<SnapshotFile>({
      {snapshot(R"("quillmere_snapshot":1)"), "missing field `generation`"},
      {snapshot(R"("quillmere_snapshot":-1,"generation":1,"mailbox":)" + mailbox),
       "invalid value: integer `-1`, expected u32"},
      {snapshot(R"("quillmere_snapshot":4294967296,"generation":1,"mailbox":)" + mailbox),
       "invalid value: integer `4294967296`, expected u32"},
      {snapshot(R"("quillmere_snapshot":1,"generation":1.5,"mailbox":)" + mailbox),
       "invalid type: floating point `1.5`, expected u64"},
      {"[1,7]", "invalid length 2, expected struct SnapshotFile with 3 elements"},
      {"[1,7," + mailbox + ",0]", "trailing characters"},
  });
  // Content that does not start with the envelope's 21 bytes is a bare data set.
  const std::string shifted =
      " " + snapshot(R"("quillmere_snapshot":1,"generation":7,"mailbox":)" + mailbox);
  EXPECT_FALSE(shifted.starts_with(kSnapshotEnvelopeStart));
  EXPECT_EQ(read_error<model::Mailbox>(shifted), "missing field `accounts`");
}

TEST(StoredJournalHeader, RefusesUnknownKeys) {
  EXPECT_EQ(read_ok<JournalHeader>(R"({"quillmere_journal":1,"generation":3})"),
            (JournalHeader{1, 3}));
  EXPECT_EQ(read_ok<JournalHeader>("[2,3]"), (JournalHeader{2, 3}));
  expect_read_cases<JournalHeader>({
      {R"({"quillmere_journal":1,"generation":3,"x":0})",
       "unknown field `x`, expected `quillmere_journal` or `generation`"},
      {R"({"generation":3})", "missing field `quillmere_journal`"},
      {"[1]", "invalid length 1, expected struct JournalHeader with 2 elements"},
  });
  EXPECT_EQ(written(JournalHeader{1, 9}), R"({"quillmere_journal":1,"generation":9})");
}

// Reads one journal line the way the store does, naming the op and its id.
std::string read_line(std::string_view line) {
  std::string what;
  auto read = read_json_text(line, [&](base::JsonReader& in) {
    JournalOpKind kind{};
    if (!read_journal_op_start(in, kind)) return false;
    uint64_t id = 0;
    model::MailItem item;
    model::Folder folder;
    model::Mailbox mailbox;
    bool ok = false;
    switch (kind) {
      case JournalOpKind::PutMail:
        ok = read_mail_item(in, item);
        what = "PutMail " + std::to_string(item.id);
        break;
      case JournalOpKind::RemoveMail:
      case JournalOpKind::RemoveFolder:
        ok = read_journal_id(in, id);
        what = (kind == JournalOpKind::RemoveMail ? "RemoveMail " : "RemoveFolder ") +
               std::to_string(id);
        break;
      case JournalOpKind::PutFolder:
        ok = read_folder(in, folder);
        what = "PutFolder " + std::to_string(folder.id);
        break;
      case JournalOpKind::Replace:
        ok = read_mailbox(in, mailbox);
        what = "Replace " + std::to_string(mailbox.next_id);
        break;
      case JournalOpKind::PutRecords: {
        model::RecordChanges changes;
        ok = read_record_changes(in, changes);
        what = "PutRecords " + std::to_string(changes.next_id);
        break;
      }
    }
    return ok && read_journal_op_end(in);
  });
  return read ? what : read.error().message;
}

TEST(StoredJournalOp, LineForms) {
  model::MailItem item;
  item.id = 5;
  model::Folder folder;
  folder.id = 6;
  const std::string put_mail = R"({"PutMail":)" + written(item) + "}";
  const std::string put_folder = R"( { "PutFolder" : )" + written(folder) + " }\r\n";
  const std::string unknown =
      "unknown variant `Drop`, expected one of `PutMail`, `RemoveMail`, `PutFolder`, "
      "`RemoveFolder`, "
      "`Replace`, `PutRecords`";
  const struct {
    std::string line;
    std::string read;
  } cases[] = {
      {put_mail, "PutMail 5"},
      {put_folder, "PutFolder 6"},
      {R"({"RemoveMail":17})", "RemoveMail 17"},
      {R"({"RemoveFolder":18446744073709551615})", "RemoveFolder 18446744073709551615"},
      {R"({"Replace":)" + std::string(kEmptyMailbox) + "}", "Replace 0"},
      {R"({"PutRecords":{"contacts":{"4":null},"next_id":9}})", "PutRecords 9"},
      {R"({"PutRecords":{"next_id":9,"mail":{}}})",
       "unknown field `mail`, expected one of "
       "`accounts`, `appointments`, `contacts`, `tasks`, `notes`, `categories`, `rules`, "
       "`quick_steps`, `views`, `next_id`, `signatures`, `signature_defaults`, "
       "`recent_recipients`, `custom_dictionary`, `junk`"},
      {R"("PutMail")", "invalid type: unit variant, expected newtype variant"},
      {R"("Drop")", unknown},
      {R"({"Drop":1})", unknown},
      {R"({"RemoveMail":1,"RemoveMail":2})", "expected value"},
      {"{}", "expected value"},
      {"[1]", "expected value"},
      {"7", "expected value"},
      {"", "EOF while parsing a value"},
      {R"({7:1})", "key must be a string"},
      {R"({"RemoveMail" 1})", "expected `:`"},
      {R"({"RemoveMail":-1})", "invalid value: integer `-1`, expected u64"},
      {R"({"RemoveMail":1.5})", "invalid type: floating point `1.5`, expected u64"},
      {R"({"RemoveMail":1} x)", "trailing characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_line(c.line), c.read) << c.line;
}

TEST(StoredJournalOp, EveryPrefixOfALineFails) {
  // The journal's torn-tail repair relies on a cut line never reading.
  model::MailItem item;
  item.id = 5;
  item.subject = "a \"b\" \xC3\xA9";
  item.sent = base::DateTime{-1, 60};
  item.flag = model::FlagFlagged{"x", {}, {}, {}};
  item.raw = "xy";
  const std::string lines[] = {
      R"({"PutMail":)" + written(item) + "}",
      R"({"RemoveMail":1234})",
      R"({"Replace":)" + std::string(kEmptyMailbox) + "}",
  };
  for (const std::string& line : lines) {
    const std::string whole = read_line(line);
    ASSERT_EQ(whole.find("expected"), std::string::npos) << whole;
    for (size_t n = 0; n < line.size(); ++n) {
      EXPECT_NE(read_line(line.substr(0, n)), whole) << line.substr(0, n);
    }
  }
}

}  // namespace
}  // namespace qm::stored
