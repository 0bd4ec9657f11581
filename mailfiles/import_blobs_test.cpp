#include "mailfiles/import_blobs.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qm::mailfiles
