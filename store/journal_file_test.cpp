#include "store/journal_file.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "model/testing/sample_records.h"
#include "stored/mailbox.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;
using ::testing::StartsWith;

using model::testing::mail_item;

std::string record_line(const JournalOp& op) {
  std::string out;
  EXPECT_TRUE(append_journal_record(out, op));
  return out;
}

TEST(JournalHeader, IsOneCompactLine) {
  EXPECT_EQ(journal_header_line(3), "{\"quillmere_journal\":1,\"generation\":3}\n");
  EXPECT_EQ(journal_header_line(3).size(), 39u);
}

TEST(JournalHeader, ReadsObjectsAndPairs) {
  struct Case {
    std::string_view text;
    std::optional<uint64_t> generation;
  };
  const Case cases[] = {
      {"{\"quillmere_journal\":1,\"generation\":3}", 3},
      {" {\"generation\":18446744073709551615,\"quillmere_journal\":7}\r\n", UINT64_MAX},
      {"[1,9]", 9},
      {"[1]", std::nullopt},
      {"[1,9,3]", std::nullopt},
      {"{\"quillmere_journal\":1}", std::nullopt},
      {"{\"quillmere_journal\":1,\"generation\":3,\"x\":0}", std::nullopt},
      {"{\"quillmere_journal\":1,\"generation\":-3}", std::nullopt},
      {"{\"quillmere_journal\":4294967296,\"generation\":3}", std::nullopt},
      {"{\"quillmere_journal\":1,\"generation\":\"3\"}", std::nullopt},
      {"{\"quillmere_journal\":1,\"generation\":3} x", std::nullopt},
      {"{\"RemoveMail\":3}", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(journal_header_generation(c.text), c.generation);
  }
}

TEST(JournalRecord, ReadsExactlyOneKnownMember) {
  struct Case {
    std::string_view line;
    bool reads;
  };
  const Case cases[] = {
      {"{\"RemoveMail\":17}", true},
      {" {\"RemoveFolder\" : 9 } \r", true},
      {"{\"removemail\":17}", false},
      {"\"RemoveMail\"", false},
      {"{\"RemoveMail\":17,\"RemoveMail\":18}", false},
      {"{\"RemoveMail\":17}x", false},
      {"{\"RemoveMail\":-1}", false},
      {"{\"RemoveMail\":1.5}", false},
      {"{\"RemoveMail\":\"17\"}", false},
      {"{}", false},
      {"[\"RemoveMail\",17]", false},
      {"{\"RemoveMail\":17", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto op = read_journal_record(c.line);
    EXPECT_EQ(op.has_value(), c.reads);
  }
  auto op = read_journal_record("{\"RemoveMail\":17}");
  ASSERT_TRUE(op && std::holds_alternative<RemoveMail>(*op));
  EXPECT_EQ(std::get<RemoveMail>(*op).id, 17u);
}

TEST(JournalRecord, FaultTextsNameTheProblem) {
  EXPECT_EQ(read_journal_record("{\"Drop\":1}").error().text(),
            "unknown variant `Drop`, expected one of `PutMail`, `RemoveMail`, `PutFolder`, "
            "`RemoveFolder`, `Replace`, `PutRecords` at line 1 column 7");
  EXPECT_EQ(read_journal_record("{\"RemoveMail\":17} x").error().message, "trailing characters");
  EXPECT_EQ(read_journal_record("{\"RemoveMail\":-2}").error().message,
            "invalid value: integer `-2`, expected u64");
}

TEST(JournalRecord, EveryOpRoundTrips) {
  model::Mailbox replaced;
  replaced.mail.put(mail_item(4, "four"));
  replaced.next_id = 9;
  model::Folder folder;
  folder.id = 7;
  folder.name = "Projects";
  model::RecordChanges changes;
  changes.categories.emplace().push_back(model::Category{"Red", model::CategoryColor::Red, ""});
  model::Contact contact;
  contact.id = 12;
  contact.first_name = "Ann";
  changes.contacts.emplace();
  (*changes.contacts)[12] = contact;
  (*changes.contacts)[13] = std::nullopt;
  changes.next_id = 13;
  const JournalOp ops[] = {PutMail{mail_item(3, "quote \" and \\ and \n")},
                           RemoveMail{3},
                           PutFolder{folder},
                           RemoveFolder{7},
                           Replace{replaced},
                           PutRecords{changes}};
  for (const JournalOp& op : ops) {
    SCOPED_TRACE(journal_op_name(op));
    const std::string line = record_line(op);
    EXPECT_THAT(line, StartsWith("{\"" + std::string(journal_op_name(op)) + "\":"));
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    auto back = read_journal_record(line);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_TRUE(*back == op);
  }
  EXPECT_EQ(record_line(RemoveMail{17}), "{\"RemoveMail\":17}\n");
}

TEST(ParseJournal, SkipsGarbledLinesAndReplaysTheRest) {
  std::string text = journal_header_line(2);
  for (uint64_t id = 2; id <= 10; ++id) {
    text += id == 7 ? "{\"RemoveMail\":oops}\n" : record_line(RemoveMail{id});
  }
  text += "\r\n   \n";  // blank lines count but say nothing
  text += "{\"RemoveMa";
  base::LogCapture log;
  const ParsedJournal parsed = parse_journal(text);
  EXPECT_EQ(parsed.header, 2u);
  std::vector<uint64_t> ids;
  for (const JournalOp& op : parsed.ops) ids.push_back(std::get<RemoveMail>(op).id);
  EXPECT_THAT(ids, ElementsAre(2, 3, 4, 5, 6, 8, 9, 10));
  const auto events = log.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].target, "quillmere_store::journal");
  EXPECT_THAT(events[0].message, StartsWith("skipping garbled journal line 7: expected value"));
  EXPECT_THAT(events[1].message,
              StartsWith("ignoring torn last journal line (10 bytes): EOF while parsing"));
}

// A long journal is read on several threads; what it gives keeps the file's order.
TEST(ParseJournal, ALongJournalKeepsItsOrder) {
  constexpr uint64_t kLines = 70000;  // past a megabyte
  std::string text = journal_header_line(2);
  for (uint64_t id = 2; id <= kLines; ++id) {
    text += id == 40001 ? "{\"RemoveMail\":oops}\n" : record_line(RemoveMail{id});
  }
  text += "{\"RemoveMa";
  ASSERT_GT(text.size(), size_t{1} << 20);
  base::LogCapture log;
  const ParsedJournal parsed = parse_journal(text);
  EXPECT_EQ(parsed.header, 2u);
  ASSERT_EQ(parsed.ops.size(), kLines - 2);
  uint64_t expected = 2;
  for (const JournalOp& op : parsed.ops) {
    if (expected == 40001) ++expected;
    ASSERT_EQ(std::get<RemoveMail>(op).id, expected);
    ++expected;
  }
  const auto events = log.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_THAT(events[0].message, StartsWith("skipping garbled journal line 40001: expected value"));
  EXPECT_THAT(events[1].message, StartsWith("ignoring torn last journal line (10 bytes)"));

  // A header the caller refuses: no record is handed over.
  size_t handed = 0;
  scan_journal(
      text, [](uint64_t) { return false; }, [&](JournalOp&&) { ++handed; });
  EXPECT_EQ(handed, 0u);
}

// In a journal written in batches, a command's records are replayed all or not at all: a
// batch with a line that does not read is skipped whole, and so is a last batch that a
// crash left without its end.
TEST(ParseJournal, BatchesAreReplayedWholeOrNotAtAll) {
  const auto ids = [](const ParsedJournal& parsed) {
    std::vector<uint64_t> out;
    for (const JournalOp& op : parsed.ops) out.push_back(std::get<RemoveMail>(op).id);
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<uint64_t> ids;
    std::vector<std::string> warnings;
  };
  const std::string r1 = record_line(RemoveMail{1});
  const std::string r2 = record_line(RemoveMail{2});
  const std::string r3 = record_line(RemoveMail{3});
  const std::string r4 = record_line(RemoveMail{4});
  const std::string bad = "{\"RemoveMail\":oops}\n";
  const Case cases[] = {
      {"whole", journal_start_text(2) + r1 + "\n" + r2 + r3 + "\n" + r4 + "\n", {1, 2, 3, 4}, {}},
      {"garbled line in the middle batch",
       journal_start_text(2) + r1 + "\n" + r2 + bad + r3 + "\n" + r4 + "\n",
       {1, 4},
       {"skipping garbled journal line 6: expected value",
        "skipping the journal batch of lines 5 to 7 whole: it holds a garbled line"}},
      {"garbled first line of a batch",
       journal_start_text(2) + bad + r2 + "\n" + r4 + "\n",
       {4},
       {"skipping garbled journal line 3: expected value",
        "skipping the journal batch of lines 3 to 4 whole: it holds a garbled line"}},
      {"last batch without its end",
       journal_start_text(2) + r1 + "\n" + r2 + r3,
       {1},
       {"ignoring the torn last journal batch of lines 5 to 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    base::LogCapture log;
    const ParsedJournal parsed = parse_journal(c.text);
    EXPECT_EQ(parsed.header, 2u);
    EXPECT_EQ(ids(parsed), c.ids);
    EXPECT_EQ(parsed.whole, c.warnings.empty());
    std::vector<std::string> warnings;
    for (const base::LogEvent& event : log.events()) warnings.push_back(event.message);
    ASSERT_EQ(warnings.size(), c.warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_THAT(warnings[i], StartsWith(c.warnings[i]));
    }
  }
}

TEST(ParseJournal, AJournalWithoutHeaderIsReplayedWhole) {
  const std::string text = record_line(RemoveMail{1}) + "{\"RemoveMail\":2}";
  base::LogCapture log;
  const ParsedJournal parsed = parse_journal(text);
  EXPECT_EQ(parsed.header, std::nullopt);
  EXPECT_EQ(parsed.ops.size(), 2u);  // a complete last line without its line feed counts
  EXPECT_TRUE(log.events().empty());
}

TEST(ApplyJournalOp, PutsRaiseTheIdCounterAndRemovesForgetViews) {
  model::Mailbox mailbox;
  mailbox.next_id = 40;
  apply_journal_op(mailbox, PutMail{mail_item(50)});
  EXPECT_EQ(mailbox.next_id, 50u);
  apply_journal_op(mailbox, PutMail{mail_item(12)});
  EXPECT_EQ(mailbox.next_id, 50u);
  ASSERT_NE(mailbox.mail.find(12), nullptr);

  model::Folder folder;
  folder.id = 9;
  apply_journal_op(mailbox, PutFolder{folder});
  mailbox.views.put(9, model::ViewSettings{});
  mailbox.views.put(10, model::ViewSettings{});
  apply_journal_op(mailbox, RemoveFolder{9});
  EXPECT_FALSE(mailbox.folders.contains(9));
  EXPECT_FALSE(mailbox.views.contains(9));
  EXPECT_TRUE(mailbox.views.contains(10));

  apply_journal_op(mailbox, RemoveMail{12});
  apply_journal_op(mailbox, RemoveMail{777});  // absent: nothing happens
  EXPECT_EQ(mailbox.mail.size(), 1u);

  model::Mailbox other;
  other.next_id = 3;
  apply_journal_op(mailbox, Replace{other});
  EXPECT_EQ(mailbox, other);
}

// What the open makes of each journal it finds.
TEST(OpenJournal, RepairsWhatACrashLeft) {
  const std::string h5 = journal_header_line(5);
  const std::string s5 = journal_start_text(5);  // a journal written in batches
  const std::string r1 = record_line(RemoveMail{1});
  const std::string r2 = record_line(RemoveMail{2});
  const std::string cut = r2.substr(0, 9);
  const std::string cut25 = record_line(PutMail{mail_item(3, "long enough subject")}).substr(0, 25);
  struct Case {
    const char* what;
    std::optional<std::string> before;
    uint64_t snapshot;
    std::string after;
    uint64_t generation;
    std::vector<std::string> warnings;
  };
  const std::string no_header =
      "journal has no valid header; replaying its lines against the snapshot";
  const Case cases[] = {
      {"missing", std::nullopt, 5, s5, 5, {}},
      {"blank", " \t\n\r\f", 5, s5, 5, {}},
      {"sound", h5 + r1, 5, h5 + r1, 5, {}},
      {"older",
       journal_header_line(4) + r1,
       5,
       s5,
       5,
       {"journal generation 4 predates snapshot generation 5; discarding it"}},
      {"newer", journal_header_line(9) + r1, 5, journal_header_line(9) + r1, 9, {}},
      {"header cut",
       h5.substr(0, h5.size() - 1),
       5,
       s5,
       5,
       {"journal holds only a torn line (38 bytes); resetting it"}},
      {"one torn line",
       cut,
       5,
       s5,
       5,
       {no_header, "journal holds only a torn line (9 bytes); resetting it"}},
      {"torn fourth line",
       h5 + r1 + r2 + cut25,
       5,
       h5 + r1 + r2,
       5,
       {"journal ends with a torn line (25 bytes); truncating it"}},
      {"last line feed lost", h5 + r1 + r2.substr(0, r2.size() - 1), 5, h5 + r1 + r2, 5, {}},
      {"no header", r1 + r2, 5, r1 + r2, 5, {no_header}},
      {"batches", s5 + r1 + "\n" + r2 + r1 + "\n", 5, s5 + r1 + "\n" + r2 + r1 + "\n", 5, {}},
      {"no batch yet", s5, 5, s5, 5, {}},
      // A batch whose end is missing is cut off whole, even its complete lines.
      {"torn batch",
       s5 + r1 + "\n" + r2 + r1,
       5,
       s5 + r1 + "\n",
       5,
       {fmt::format("journal ends with a torn batch ({} bytes); truncating it",
                    r2.size() + r1.size())}},
      {"torn batch line",
       s5 + r1 + "\n" + r2 + cut,
       5,
       s5 + r1 + "\n",
       5,
       {fmt::format("journal ends with a torn batch ({} bytes); truncating it",
                    r2.size() + cut.size())}},
      {"first batch torn",
       s5 + r1,
       5,
       s5,
       5,
       {fmt::format("journal ends with a torn batch ({} bytes); truncating it", r1.size())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    if (c.before) put_file(dir / "journal.jsonl", *c.before);
    base::LogCapture log;
    auto opened = open_journal(dir.path(), c.snapshot, OlderJournal::Discard, {});
    ASSERT_TRUE(opened) << fmt_store_error(opened.error());
    EXPECT_EQ(opened->generation, c.generation);
    EXPECT_EQ(file_text(dir / "journal.jsonl"), c.after);
    std::vector<std::string> warnings;
    for (const base::LogEvent& event : log.events()) {
      EXPECT_EQ(event.level, base::LogLevel::Warn);
      EXPECT_EQ(event.target, "quillmere_store::journal");
      warnings.push_back(event.message);
    }
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_THAT(folder_names(dir.path()), ElementsAre("journal.jsonl"));
    // What is returned appends to the journal's end.
    ASSERT_TRUE(write_all(default_file_system(), opened->file.fd(), "x", 1));
    EXPECT_EQ(file_text(dir / "journal.jsonl"), c.after + "x");
  }
}

TEST(OpenJournal, SetsAnOlderJournalAsideWhenAsked) {
  ScratchFolder dir;
  const std::string old = journal_header_line(6) + record_line(RemoveMail{1});
  put_file(dir / "journal.jsonl", old);
  base::FixedClock clock(base::DateTime{1700000000, 0});
  base::LogCapture log;
  auto opened =
      open_journal(dir.path(), 7, OlderJournal::SetAside, StoreEnv{&default_file_system(), &clock});
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->generation, 7u);
  EXPECT_EQ(file_text(dir / "journal.jsonl"), journal_start_text(7));
  const std::string aside = "journal.jsonl.set-aside-6-1700000000000000000";
  EXPECT_EQ(file_text(dir / aside), old);
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store::journal",
                           "journal generation 6 predates snapshot generation 7; set it aside "
                           "as " +
                               aside));
}

TEST(StartJournal, ReplacesTheJournalWhole) {
  ScratchFolder dir;
  put_file(dir / "journal.jsonl", "old content\n");
  auto file = start_journal(dir.path(), 12, default_file_system());
  ASSERT_TRUE(file);
  EXPECT_EQ(file_text(dir / "journal.jsonl"), journal_start_text(12));
  EXPECT_EQ(journal_start_text(12), journal_header_line(12) + "\n");
  EXPECT_THAT(folder_names(dir.path()), ElementsAre("journal.jsonl"));
}

}  // namespace
}  // namespace qm::store
