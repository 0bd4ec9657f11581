#include "store/blob_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "store/testing/fault_file_system.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;

TEST(BlobKey, TextAndParseAgree) {
  struct Case {
    std::string_view text;
    std::optional<BlobKey> key;
  };
  const Case cases[] = {
      {"cbf29ce484222325-0", BlobKey{0xcbf29ce484222325, 0, 0}},
      {"e71fa2190541574b-3", BlobKey{0xe71fa2190541574b, 3, 0}},
      {"e71fa2190541574b-3-1", BlobKey{0xe71fa2190541574b, 3, 1}},
      {"0000000000000000-ffffffffffffffff-64", BlobKey{0, UINT64_MAX, 64}},
      {"E71FA2190541574B-3", std::nullopt},   // upper case
      {"e71fa2190541574b-03", std::nullopt},  // leading zero in the size
      {"e71fa2190541574b-00", std::nullopt},
      {"e71fa2190541574b-3-0", std::nullopt},   // probe 0 is never written
      {"e71fa2190541574b-3-65", std::nullopt},  // beyond the last probe
      {"e71fa2190541574b-3-01", std::nullopt},
      {"e71fa2190541574b-3-1-1", std::nullopt},  // a fourth part
      {"e71fa2190541574b", std::nullopt},
      {"e71fa2190541574b--3", std::nullopt},
      {"e71fa2190541574-3", std::nullopt},                   // 15 digits of hash
      {"e71fa2190541574b-10000000000000000", std::nullopt},  // 17 digits of size
      {"e71fa2190541574b-3-", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_blob_key(c.text), c.key);
    if (c.key) {
      EXPECT_EQ(blob_key_text(*c.key), c.text);
    }
  }
}

TEST(BlobFolder, TheEmptyMessageHasItsKnownName) {
  ScratchFolder dir;
  auto key = put_blob(dir.path(), "");
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, "cbf29ce484222325-0");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "blobs/cb/cbf29ce484222325-0.eml"));
  EXPECT_EQ(blob_key_text(*parse_blob_key("e71fa2190541574b-3")), *put_blob(dir.path(), "abc"));
}

TEST(BlobFolder, StoringTheSameBytesTwiceWritesOneFile) {
  ScratchFolder dir;
  const std::string message(1000, 'm');
  FaultFileSystem fs;
  auto first = put_blob(dir.path(), message, fs);
  ASSERT_TRUE(first);
  fs.reset_counts();
  auto second = put_blob(dir.path(), message, fs);
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(fs.count(FsOp::Write), 0u);
  const auto key = *parse_blob_key(*first);
  EXPECT_THAT(folder_names(blob_path(dir.path(), key).parent_path()), ElementsAre(*first + ".eml"));
  auto read = read_blob(dir.path(), *first);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, message);
}

TEST(BlobFolder, TheCapIsInclusive) {
  ScratchFolder dir;
  const std::string at_cap(kBlobCap, 'c');
  EXPECT_TRUE(put_blob(dir.path(), at_cap));
  const std::string over = at_cap + "c";
  auto refused = put_blob(dir.path(), over);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().io.kind, IoKind::InvalidInput);
  EXPECT_EQ(fmt_store_error(refused.error()),
            "i/o: blob of 67108865 bytes exceeds the 67108864 byte cap");
}

// A damaged file is detected on read and repaired by storing the message again.
TEST(BlobFolder, DamagedFilesAreRefusedOnReadAndRewrittenOnPut) {
  const std::string message = "From: a@b\r\n\r\nbody\r\n";
  for (bool truncate : {true, false}) {
    SCOPED_TRACE(truncate);
    ScratchFolder dir;
    const std::string key = *put_blob(dir.path(), message);
    const auto path = blob_path(dir.path(), *parse_blob_key(key));
    std::string damaged = message;
    if (truncate) {
      damaged.pop_back();
    } else {
      damaged[3] = 'X';
    }
    put_file(path, damaged);

    auto read = read_blob(dir.path(), key);
    ASSERT_FALSE(read);
    EXPECT_EQ(fmt_store_error(read.error()),
              "corrupt store: blob " + key + " does not match its key");

    base::LogCapture log;
    auto again = put_blob(dir.path(), message);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, key);
    const std::string warning = truncate ? "blob " + key + " has the wrong size; rewriting it"
                                         : "blob " + key + " was damaged; rewriting it";
    EXPECT_THAT(log.events(),
                ElementsAre(base::LogEvent{base::LogLevel::Warn, "quillmere_store", warning}));
    EXPECT_EQ(file_text(path), message);
  }
}

// A link under a blob's name is replaced by the blob, never followed.
TEST(BlobFolder, ALinkUnderTheNameIsReplacedNotFollowed) {
  ScratchFolder dir;
  const std::string message = "hello";
  const std::string key = *put_blob(dir.path(), message);
  const auto path = blob_path(dir.path(), *parse_blob_key(key));
  put_file(dir / "outside", "HELLO");
  std::filesystem::remove(path);
  std::filesystem::create_symlink(dir / "outside", path);

  base::LogCapture log;
  ASSERT_TRUE(put_blob(dir.path(), message));
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(file_text(path), message);
  EXPECT_EQ(file_text(dir / "outside"), "HELLO");
}

// Two 16-byte texts with one FNV-1a 64 hash: a true collision.
constexpr std::string_view kCollidingA = "a86a508b53b5f815";
constexpr std::string_view kCollidingB = "8892e0ac76a661c4";

TEST(BlobFolder, ATrueCollisionMovesToTheNextProbe) {
  ScratchFolder dir;
  base::LogCapture log;
  auto first = put_blob(dir.path(), kCollidingA);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "0099319c1bdcfe7b-10");
  auto second = put_blob(dir.path(), kCollidingB);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "0099319c1bdcfe7b-10-1");
  EXPECT_THAT(log.events(),
              ElementsAre(base::LogEvent{base::LogLevel::Warn, "quillmere_store",
                                         "blob hash collision on 0099319c1bdcfe7b-10; probing"}));
  EXPECT_EQ(*read_blob(dir.path(), *first), kCollidingA);
  EXPECT_EQ(*read_blob(dir.path(), *second), kCollidingB);
  // Each finds itself again without a new file.
  EXPECT_EQ(*put_blob(dir.path(), kCollidingB), *second);
  EXPECT_EQ(folder_names(dir / "blobs/00").size(), 2u);
}

TEST(BlobFolder, ReadRefusesBadKeysAndReportsMissingFiles) {
  ScratchFolder dir;
  auto upper = read_blob(dir.path(), "E71FA2190541574B-3");
  ASSERT_FALSE(upper);
  EXPECT_EQ(fmt_store_error(upper.error()), "corrupt store: invalid blob key E71FA2190541574B-3");

  const std::string long_text(100, 'z');
  auto cut = read_blob(dir.path(), long_text);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().text, "invalid blob key " + std::string(64, 'z'));

  auto missing = read_blob(dir.path(), "e71fa2190541574b-3");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().io.kind, IoKind::NotFound);
  EXPECT_EQ(fmt_store_error(missing.error()), "i/o: blob e71fa2190541574b-3 was not found");
}

TEST(BlobFolder, WriteBlobFileTrustsOnlyAMatchingKey) {
  ScratchFolder dir;
  FaultFileSystem fs;
  const std::string message = "Subject: x\r\n\r\ny";
  const std::string key = *put_blob(dir.path(), message, fs);

  // The item's own key with its file in place: no read, no write.
  fs.reset_counts();
  auto reused = write_blob_file(dir.path(), message, key, fs);
  ASSERT_TRUE(reused);
  EXPECT_EQ(*reused, key);
  EXPECT_EQ(fs.count(FsOp::Read), 0u);
  EXPECT_EQ(fs.count(FsOp::Write), 0u);

  // A key of another size, another hash, or no key at all: the bytes' own key.
  for (std::optional<std::string_view> given :
       {std::optional<std::string_view>("e71fa2190541574b-3"),
        std::optional<std::string_view>("0000000000000000-10"),
        std::optional<std::string_view>("not a key"), std::optional<std::string_view>()}) {
    auto stored = write_blob_file(dir.path(), message, given, fs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, key);
  }

  // The right key whose file has gone: written again.
  std::filesystem::remove(blob_path(dir.path(), *parse_blob_key(key)));
  ASSERT_TRUE(write_blob_file(dir.path(), message, key, fs));
  EXPECT_EQ(file_text(blob_path(dir.path(), *parse_blob_key(key))), message);
}

TEST(BlobFolder, AFailedWriteLeavesNoFileUnderTheName) {
  ScratchFolder dir;
  FaultFileSystem fs;
  fs.add_fault({.op = FsOp::Fsync, .name_part = ".eml.tmp-", .error = EIO});
  auto failed = put_blob(dir.path(), "message", fs);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind, StoreErrorKind::Io);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "blobs")) {
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  }
}

}  // namespace
}  // namespace qm::store
