#include "mailfiles/import_maildir.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/import_message.h"
#include "mailfiles/import_targets.h"
#include "store/testing/fault_file_system.h"

namespace qm::mailfiles {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

TEST(MaildirNames, Flags) {
  const struct {
    const char* name;
    MessageFlags want;
  } cases[] = {
      {"1700000000.M1P2.host:2,RS", {.seen = true, .replied = true}},
      {"x:2,DFPRST", {true, true, true, true, true, true}},
      {"x!2,F", {.flagged = true}},
      {"x:2,F:2,S", {.seen = true}},  // the last marker counts
      {"x:2,rs", {}},                 // lower case sets nothing
      {"x:1,S", {}},
      {"plain", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(maildir_flags(c.name), c.want) << c.name;
  EXPECT_EQ(maildir_flags("x:2," + std::string(kMaxMaildirFlagChars, 'x') + "S"), MessageFlags{});
}

TEST(MaildirNames, DeliveryTime) {
  const struct {
    const char* name;
    std::optional<int64_t> want;
  } cases[] = {
      {"1700000000.M1P2.host:2,S", 1'700'000'000},
      {"1700000000", 1'700'000'000},
      {"1.x", 1},
      {"0.x", std::nullopt},
      {"1234567890123.x", std::nullopt},  // 13 digits
      {"17e8.x", std::nullopt},
      {"253402300800.x", std::nullopt},
      {".x", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto t = maildir_delivery_time(c.name);
    EXPECT_EQ(t ? std::optional<int64_t>(t->unix) : std::nullopt, c.want) << c.name;
    if (t) {
      EXPECT_EQ(t->offset_min, 0);
    }
  }
}

class MaildirImport : public ::testing::Test {
 protected:
  ScratchFolder dir;
  base::FixedClock clock{base::DateTime{1'800'000'000, 0}};
  store::FaultFileSystem fs;
  store::StoreEnv env{&fs, &clock};

  void SetUp() override {
    std::filesystem::create_directories(dir / "cur");
    std::filesystem::create_directories(dir / "new");
  }
  void add(const std::string& sub, const std::string& name, const std::string& bytes,
           int64_t mtime = 1'500'000'000) {
    const std::filesystem::path p = dir / sub / name;
    put_file(p, bytes);
    const struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    utimes(p.c_str(), times);
  }
  std::expected<ImportBatch, store::StoreError> read(uint64_t cap = UINT64_MAX) {
    return read_maildir(dir.path(), 5, cap, nullptr, env);
  }
};

TEST_F(MaildirImport, TimesFlagsAndOrder) {
  add("cur", "1700000000.M1P2.host:2,RS",
      "Subject: named time\nDate: Thu, 1 Jan 2015 00:00:00 +0000\n\nx\n");
  add("new", "1600000000.a:2,S", "Subject: new ignores flags\n\nx\n");
  add("cur", "zzz:2,F", "Subject: file time\n\nx\n", 1'650'000'000);
  add("cur", "b!2,PF", "Subject: passed\n\nx\n", 1'650'000'000);
  add("cur", ".hidden", "Subject: hidden\n\nx\n");
  std::filesystem::create_directories(dir / "cur" / "sub");
  std::filesystem::create_symlink(dir / "cur" / "zzz:2,F", dir / "cur" / "link");

  auto batch = read();
  ASSERT_TRUE(batch) << store::fmt_store_error(batch.error());
  ASSERT_EQ(batch->items.size(), 4u);
  const auto& items = batch->items;
  EXPECT_EQ(items[0].subject, "new ignores flags");
  EXPECT_EQ(items[0].received, (base::DateTime{1'600'000'000, 0}));
  EXPECT_FALSE(items[0].read);
  // Equal file times: by name, "b!2,PF" before "zzz:2,F".
  EXPECT_EQ(items[1].subject, "passed");
  EXPECT_EQ(items[1].response, model::ReplyState(model::Forwarded{items[1].received}));
  EXPECT_EQ(items[2].subject, "file time");
  EXPECT_EQ(items[2].received, (base::DateTime{1'650'000'000, 0}));
  EXPECT_EQ(items[2].flag, model::FlagState(model::FlagState::Flagged{"Follow up", {}, {}, {}}));
  EXPECT_EQ(items[3].subject, "named time");  // the name's time wins over the headers
  EXPECT_EQ(items[3].received, (base::DateTime{1'700'000'000, 0}));
  EXPECT_TRUE(items[3].read);
  EXPECT_EQ(items[3].response, model::ReplyState(model::Replied{items[3].received}));
  for (const model::MailItem& item : items) {
    EXPECT_EQ(item.folder, 5u);
    EXPECT_TRUE(item.raw);
  }
  EXPECT_TRUE(batch->notes.complete());
}

TEST_F(MaildirImport, TrashedUnreadableAndTooLargeFilesAreNoted) {
  base::LogCapture log;
  add("cur", "1.a:2,T", "Subject: trashed\n\nx\n");
  add("cur", "2.b", "Subject: unreadable\n\nx\n");
  add("cur", "3.c", "Subject: fine\n\nx\n");
  add("cur", "4.d", "");
  std::filesystem::resize_file(dir / "cur" / "4.d", kMaxImportMessageBytes + 1);
  add("cur", "5.e", "\n\n");
  fs.add_fault({.op = store::FsOp::Open, .name_part = "2.b", .error = EACCES, .times = -1});

  auto batch = read();
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->items.size(), 2u);
  EXPECT_EQ(batch->items[0].subject, "fine");
  EXPECT_EQ(batch->notes.trashed, 1u);
  ASSERT_EQ(batch->notes.skipped.size(), 2u);
  EXPECT_EQ(batch->notes.skipped[0].source, "2.b");
  EXPECT_EQ(batch->notes.skipped[0].reason,
            "i/o: Permission denied (os error 13): opening " + (dir / "cur" / "2.b").native());
  EXPECT_EQ(batch->notes.skipped[1].source, "4.d");
  EXPECT_TRUE(batch->notes.skipped[1].reason.ends_with("is too large (67108865 bytes)"));
  ASSERT_EQ(batch->notes.damaged.size(), 1u);
  EXPECT_EQ(batch->notes.damaged[0], (ImportProblem{"5.e", "malformed message: empty message"}));
  EXPECT_FALSE(batch->notes.complete());
  EXPECT_TRUE(
      log.contains(base::LogLevel::Debug, kImportTarget, "maildir: skipping trashed 1.a:2,T"));
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kImportTarget, "maildir: skipping 2.b: i/o: "));
}

TEST_F(MaildirImport, ByteCapStopsBeforeTheFileThatPassesIt) {
  base::LogCapture log;
  add("cur", "1.a", "abcd");
  add("cur", "2.b", "abcdef");
  add("cur", "3.c", "a");
  auto batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->items.size(), 2u);
  EXPECT_EQ(batch->notes.stopped, "maildir: stopped after 2 messages (10 bytes, the import cap)");
  EXPECT_FALSE(batch->notes.complete());
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kImportTarget,
                           "maildir: stopped after 2 messages (10 bytes, the import cap)"));
  auto all = read(11);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->items.size(), 3u);
  EXPECT_TRUE(all->notes.complete());
}

TEST_F(MaildirImport, FolderShapes) {
  std::filesystem::remove(dir / "new");
  auto only_cur = read();
  ASSERT_TRUE(only_cur);
  EXPECT_TRUE(only_cur->items.empty());

  std::filesystem::remove(dir / "cur");
  auto none = read();
  ASSERT_FALSE(none);
  EXPECT_EQ(store::fmt_store_error(none.error()),
            "i/o: " + dir.path().string() + " is not a Maildir (no cur/ or new/)");

  std::filesystem::create_directories(dir / "new");
  fs.add_fault({.op = store::FsOp::ListDir, .name_part = "new", .error = EIO});
  auto broken = read();
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().kind, store::StoreErrorKind::Io);
}

}  // namespace
}  // namespace qm::mailfiles
