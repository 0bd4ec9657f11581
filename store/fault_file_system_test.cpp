#include "store/testing/fault_file_system.h"

#include <fcntl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/testing/scratch_folder.h"
#include "store/durable_file.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

void append(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes, bool flush) {
  auto file = open_file(fs, path, O_WRONLY | O_CREAT | O_APPEND);
  ASSERT_TRUE(file);
  ASSERT_TRUE(write_all(fs, file->fd(), bytes.data(), bytes.size()));
  if (flush) {
    ASSERT_TRUE(fs.fsync(file->fd()));
  }
}

// What a power loss leaves of changes made with and without their flushes. The folder
// starts with "old" holding "old\n".
TEST(PowerLoss, DropsWhatWasNotFlushed) {
  struct Case {
    const char* what;
    std::function<void(FaultFileSystem&, const std::filesystem::path&)> change;
    std::vector<std::string> names;
    std::string old_content;
  };
  const Case cases[] = {
      {"an append without a flush",
       [](FaultFileSystem& fs, const auto& dir) { append(fs, dir / "old", "more\n", false); },
       {"old"},
       "old\n"},
      {"an append with a flush",
       [](FaultFileSystem& fs, const auto& dir) { append(fs, dir / "old", "more\n", true); },
       {"old"},
       "old\nmore\n"},
      {"a new file flushed, its folder not",
       [](FaultFileSystem& fs, const auto& dir) { append(fs, dir / "new", "x", true); },
       {"old"},
       "old\n"},
      {"a new file and its folder flushed",
       [](FaultFileSystem& fs, const auto& dir) {
         append(fs, dir / "new", "x", true);
         ASSERT_TRUE(flush_dir(dir, fs));
       },
       {"new", "old"},
       "old\n"},
      {"a whole-file write whose folder flush failed",
       [](FaultFileSystem& fs, const auto& dir) {
         fs.add_fault({.op = FsOp::Fsync, .name_part = dir.filename().native()});
         ASSERT_FALSE(write_file_atomic(dir / "old", "replaced\n", fs));
         EXPECT_EQ(file_text(dir / "old"), "replaced\n");
       },
       {"old"},
       "old\n"},
      {"a whole-file write",
       [](FaultFileSystem& fs, const auto& dir) {
         ASSERT_TRUE(write_file_atomic(dir / "old", "replaced\n", fs));
       },
       {"old"},
       "replaced\n"},
      {"a deletion without a folder flush",
       [](FaultFileSystem& fs, const auto& dir) { ASSERT_TRUE(fs.unlink(dir / "old")); },
       {"old"},
       "old\n"},
      {"a new folder not flushed",
       [](FaultFileSystem& fs, const auto& dir) {
         ASSERT_TRUE(fs.mkdir(dir / "sub", 0777));
         append(fs, dir / "sub" / "inner", "x", true);
         ASSERT_TRUE(flush_dir(dir / "sub", fs));
       },
       {"old"},
       "old\n"},
      {"everything after a file-system flush",
       [](FaultFileSystem& fs, const auto& dir) {
         append(fs, dir / "old", "more\n", false);
         append(fs, dir / "new", "x", false);
         auto folder = open_file(fs, dir, O_RDONLY | O_DIRECTORY);
         ASSERT_TRUE(folder);
         ASSERT_TRUE(fs.syncfs(folder->fd()));
       },
       {"new", "old"},
       "old\nmore\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder root;
    const std::filesystem::path dir = root / "profile";
    std::filesystem::create_directory(dir);
    put_file(dir / "old", "old\n");
    FaultFileSystem fs;
    fs.track_power_loss(root.path());
    c.change(fs, dir);
    fs.lose_power();
    EXPECT_THAT(folder_names(dir), ElementsAreArray(c.names));
    if (std::filesystem::exists(dir / "old")) {
      EXPECT_EQ(file_text(dir / "old"), c.old_content);
    }
    EXPECT_FALSE(fs.lstat(dir / "old"));  // no call gets through any more
  }
}

// Files outside the root are never touched.
TEST(PowerLoss, StaysInsideItsRoot) {
  ScratchFolder outside;
  ScratchFolder root;
  FaultFileSystem fs;
  fs.track_power_loss(root.path());
  append(fs, outside / "kept", "x", false);
  append(fs, root / "dropped", "x", false);
  fs.lose_power();
  EXPECT_THAT(folder_names(outside.path()), ElementsAre("kept"));
  EXPECT_THAT(folder_names(root.path()), ElementsAre());
}

}  // namespace
}  // namespace qm::store
