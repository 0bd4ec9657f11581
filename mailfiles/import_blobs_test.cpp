#include "mailfiles/import_blobs.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "store/blob_folder.h"
#include "store/testing/fault_file_system.h"

namespace qm::mailfiles {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

model::MailItem with_raw(std::string raw) {
  model::MailItem m;
  m.raw = std::move(raw);
  return m;
}

// Every file below `blobs`, relative, sorted.
std::set<std::string> blob_files(const std::filesystem::path& profile) {
  std::set<std::string> out;
  if (!std::filesystem::exists(profile / "blobs")) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(profile / "blobs")) {
    if (e.is_regular_file()) out.insert(e.path().lexically_relative(profile / "blobs").string());
  }
  return out;
}

TEST(ImportBlobs, MessagesBecomeBlobsAndItemsKeepOnlyTheKeys) {
  ScratchFolder profile;
  store::FaultFileSystem fs;
  ImportBlobWriter writer(profile.path(), fs);
  std::vector<model::MailItem> items = {with_raw("one\n"), with_raw("two\n"), with_raw("one\n"),
                                        model::MailItem{}};
  for (model::MailItem& item : items) ASSERT_TRUE(writer.add(item));
  for (const model::MailItem& item : items) EXPECT_FALSE(item.raw);
  EXPECT_EQ(items[0].blob, items[2].blob);
  EXPECT_FALSE(items[3].blob);
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(blob_files(profile.path()).size(), 2u);  // no temporary files left
  EXPECT_EQ(store::read_blob(profile.path(), *items[0].blob), "one\n");
  EXPECT_EQ(store::read_blob(profile.path(), *items[1].blob), "two\n");
  EXPECT_EQ(*items[1].blob, *store::put_blob(profile.path(), "two\n"));  // the ordinary key
}

TEST(ImportBlobs, StoredMessagesAreCheckedAndDamagedOnesRepaired) {
  base::LogCapture log;
  ScratchFolder profile;
  const std::string key = *store::put_blob(profile.path(), "kept\n");
  const std::filesystem::path path = store::blob_path(profile.path(), *store::parse_blob_key(key));
  put_file(path, "KEPT\n");  // same length, other bytes
  ImportBlobWriter writer(profile.path());
  model::MailItem item = with_raw("kept\n");
  ASSERT_TRUE(writer.add(item));
  ASSERT_TRUE(writer.finish());
  EXPECT_EQ(item.blob, key);
  EXPECT_EQ(store::read_blob(profile.path(), key), "kept\n");
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store", "was damaged; rewriting it"));
}

// A device that reports a failed flush.
class FailingFlush : public store::FaultFileSystem {
 public:
  store::SysResult<void> syncfs(int) override { return std::unexpected(EIO); }
};

TEST(ImportBlobs, AFailedFlushLeavesNoFileUnderABlobName) {
  ScratchFolder profile;
  FailingFlush fs;
  ImportBlobWriter writer(profile.path(), fs);
  model::MailItem a = with_raw("a\n");
  model::MailItem b = with_raw("b\n");
  ASSERT_TRUE(writer.add(a));
  ASSERT_TRUE(writer.add(b));
  auto finished = writer.finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(finished.error().kind, store::StoreErrorKind::Io);
  EXPECT_TRUE(blob_files(profile.path()).empty());
}

TEST(ImportBlobs, AFailedWriteLeavesTheItemAsItWas) {
  ScratchFolder profile;
  store::FaultFileSystem fs;
  fs.add_fault({.op = store::FsOp::Write, .name_part = ".tmp-", .error = ENOSPC, .times = -1});
  {
    ImportBlobWriter writer(profile.path(), fs);
    model::MailItem a = with_raw("a\n");
    auto added = writer.add(a);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().kind, store::StoreErrorKind::Io);
    EXPECT_TRUE(a.raw);
    EXPECT_FALSE(a.blob);
  }
  EXPECT_TRUE(blob_files(profile.path()).empty());
}

TEST(ImportBlobs, DroppingAnUnfinishedWriterDeletesItsTemporaryFiles) {
  ScratchFolder profile;
  {
    ImportBlobWriter writer(profile.path());
    model::MailItem a = with_raw("a\n");
    ASSERT_TRUE(writer.add(a));
    EXPECT_EQ(blob_files(profile.path()).size(), 1u);
  }
  EXPECT_TRUE(blob_files(profile.path()).empty());
}

// Two 16-byte texts with one FNV-1a 64 hash: a true collision.
constexpr std::string_view kCollidingA = "a86a508b53b5f815";
constexpr std::string_view kCollidingB = "8892e0ac76a661c4";

// Two messages of one import whose hash and length agree but whose bytes differ are two
// blobs, whether they meet in this import or one of them was stored before.
TEST(ImportBlobs, CollidingMessagesAreStoredApart) {
  for (bool stored_before : {false, true}) {
    SCOPED_TRACE(stored_before);
    ScratchFolder profile;
    if (stored_before) {
      ASSERT_TRUE(store::put_blob(profile.path(), kCollidingA));
    }
    base::LogCapture log;
    ImportBlobWriter writer(profile.path());
    std::vector<model::MailItem> items = {with_raw(std::string(kCollidingA)),
                                          with_raw(std::string(kCollidingB)),
                                          with_raw(std::string(kCollidingB))};
    for (model::MailItem& item : items) ASSERT_TRUE(writer.add(item));
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(items[0].blob, "0099319c1bdcfe7b-10");
    EXPECT_EQ(items[1].blob, "0099319c1bdcfe7b-10-1");
    EXPECT_EQ(items[2].blob, items[1].blob);
    EXPECT_EQ(store::read_blob(profile.path(), *items[0].blob), kCollidingA);
    EXPECT_EQ(store::read_blob(profile.path(), *items[1].blob), kCollidingB);
    EXPECT_EQ(blob_files(profile.path()).size(), 2u);
    EXPECT_TRUE(log.contains(base::LogLevel::Warn, "quillmere_store",
                             "blob hash collision on 0099319c1bdcfe7b-10; probing"));
  }
}

// Many threads adding the same few messages, two of them colliding, agree on their keys.
TEST(ImportBlobs, ThreadsAddingTheSameMessagesAgree) {
  ScratchFolder profile;
  base::LogCapture quiet;
  ImportBlobWriter writer(profile.path());
  const std::string_view texts[] = {kCollidingA, kCollidingB, "plain\n"};
  std::vector<std::vector<model::MailItem>> items(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < items.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (std::string_view text : texts) {
          items[t].push_back(with_raw(std::string(text)));
          ASSERT_TRUE(writer.add(items[t].back()));
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(writer.finish());
  for (const auto& list : items) {
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_TRUE(list[i].blob);
      EXPECT_EQ(store::read_blob(profile.path(), *list[i].blob), texts[i % 3]);
    }
  }
  EXPECT_EQ(blob_files(profile.path()).size(), 3u);
}

// The renames count only once their folders are flushed: a failed folder flush fails the
// batch instead of reporting blobs that a power loss could take away.
TEST(ImportBlobs, AFailedFolderFlushFailsTheBatch) {
  ScratchFolder profile;
  store::FaultFileSystem fs;
  ImportBlobWriter writer(profile.path(), fs);
  model::MailItem a = with_raw("a\n");
  ASSERT_TRUE(writer.add(a));
  const std::string folder = a.blob->substr(0, 2);
  fs.add_fault({.op = store::FsOp::Fsync, .name_part = folder, .error = EIO});
  auto finished = writer.finish();
  ASSERT_FALSE(finished);
  EXPECT_EQ(store::fmt_store_error(finished.error()),
            "i/o: Input/output error (os error 5): flushing the folder " +
                (profile / "blobs" / folder).native());
}

}  // namespace
}  // namespace qm::mailfiles
