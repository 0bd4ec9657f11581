#include "mailfiles/mbox_import.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/import_targets.h"

namespace qm::mailfiles {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

base::FixedClock clock_at_import{base::DateTime{1'800'000'000, 0}};
const store::StoreEnv kEnv{&store::default_file_system(), &clock_at_import};

ImportBatch read(std::string_view input, uint64_t cap = UINT64_MAX) {
  MboxReader reader = MboxReader::over_bytes(input);
  auto batch = read_mbox(reader, 9, cap, nullptr, kEnv);
  EXPECT_TRUE(batch);
  return batch ? std::move(*batch) : ImportBatch{};
}

TEST(MboxStatus, StatusAndXStatusHeaders) {
  const struct {
    const char* headers;
    bool draft_before;
    bool read;
    bool flagged;
    bool replied;
    bool draft;
  } cases[] = {
      {"Status: RO\n", false, true, false, false, false},
      {"Status: O\n", false, false, false, false, false},
      {"status: r\n", false, false, false, false, false},  // letters are case-sensitive
      {"X-Status: AF\n", false, false, true, true, false},
      {"Status: R\nX-Status: T\n", false, true, false, false, true},
      {"X-Status:\n", true, false, false, false, false},  // an empty value clears draft
      {"Subject: x\n", true, false, false, false, true},
  };
  for (const auto& c : cases) {
    model::MailItem item;
    item.received = base::DateTime{77, 0};
    item.is_draft = c.draft_before;
    apply_mbox_status(std::string(c.headers) + "\nStatus: R\n", item);  // body lines do not count
    EXPECT_EQ(item.read, c.read) << c.headers;
    EXPECT_EQ(std::holds_alternative<model::FlagState::Flagged>(item.flag), c.flagged) << c.headers;
    EXPECT_EQ(std::holds_alternative<model::Replied>(item.response), c.replied) << c.headers;
    EXPECT_EQ(item.is_draft, c.draft) << c.headers;
  }
}

TEST(MboxImport, SeparatorDatesWinAndTheImportTimeIsTheFallback) {
  const ImportBatch batch = read(
      "From a Thu Jan  1 00:00:00 1970 +0100\nDate: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: "
      "one\n\nx\n\n"
      "From b Fri Feb 30 00:00:00 2020\nDate: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: two\n\nx\n\n"
      "From c\nSubject: three\nStatus: RO\nX-Status: A\n\nx\n");
  ASSERT_EQ(batch.items.size(), 3u);
  EXPECT_EQ(batch.items[0].received, (base::DateTime{-3600, 60}));
  EXPECT_EQ(batch.items[1].received, (base::DateTime{1'704'103'200, 0}));  // from the Date
  EXPECT_EQ(batch.items[2].received, (base::DateTime{1'800'000'000, 0}));  // the import time
  EXPECT_TRUE(batch.items[2].read);
  EXPECT_EQ(batch.items[2].response, model::ReplyState(model::Replied{batch.items[2].received}));
  for (const model::MailItem& item : batch.items) EXPECT_EQ(item.folder, 9u);
  EXPECT_EQ(batch.items[0].raw, "Date: Mon, 1 Jan 2024 10:00:00 +0000\nSubject: one\n\nx\n");
  EXPECT_TRUE(batch.notes.complete());
}

TEST(MboxImport, CapAndOversizedMessagesAreReported) {
  base::LogCapture log;
  const ImportBatch exact = read("From a\n\n123\n\nFrom b\n\n12345\n\nFrom c\n\n1\n", 12);
  ASSERT_EQ(exact.items.size(), 2u);  // 5 + 7 = 12 fits; the third passes the cap
  EXPECT_EQ(exact.notes.stopped, "mbox: stopped after 2 messages (12 bytes, the import cap)");
  EXPECT_FALSE(exact.notes.complete());
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kImportTarget,
                           "mbox: stopped after 2 messages (12 bytes, the import cap)"));

  std::string big = "From a\n\n";
  const std::string line(65536, 'y');
  while (big.size() < kMaxImportMessageBytes + 10) big += line + "\n";
  big += "\nFrom b\n\nsmall\n";
  const ImportBatch skipped = read(big);
  ASSERT_EQ(skipped.items.size(), 1u);
  ASSERT_EQ(skipped.notes.skipped.size(), 1u);
  EXPECT_EQ(skipped.notes.skipped[0], (ImportProblem{"message 1", "larger than 67108864 bytes"}));
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kImportTarget,
                           "mbox: skipped 1 message(s) larger than 67108864 bytes"));
}

TEST(MboxImport, BlankMessagesAreImportedAsDamaged) {
  const ImportBatch batch = read("From a\n \n\nFrom b\n\nok\n");
  ASSERT_EQ(batch.items.size(), 2u);
  ASSERT_EQ(batch.notes.damaged.size(), 1u);
  EXPECT_EQ(batch.notes.damaged[0],
            (ImportProblem{"message 1", "malformed message: empty message"}));
  EXPECT_TRUE(batch.notes.complete());  // imported, though from its headers only
}

TEST(MboxImport, FilesThatCannotBeOpenedFail) {
  ScratchFolder dir;
  auto missing = read_mbox_file(dir / "none.mbox", 1, UINT64_MAX, nullptr, kEnv);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, store::StoreErrorKind::Io);
  put_file(dir / "one.mbox", "From a\n\nx\n");
  auto one = read_mbox_file(dir / "one.mbox", 1, UINT64_MAX, nullptr, kEnv);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->items.size(), 1u);
}

}  // namespace
}  // namespace qm::mailfiles
