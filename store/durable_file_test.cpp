#include "store/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "store/testing/fault_file_system.h"

namespace qm::store {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporary) {
  ScratchFolder dir;
  put_file(dir / "mailbox.json", std::string(1 << 20, 'x'));
  ASSERT_TRUE(write_file_atomic(dir / "mailbox.json", "0123456789"));
  EXPECT_EQ(file_text(dir / "mailbox.json"), "0123456789");
  EXPECT_THAT(folder_names(dir.path()), ElementsAre("mailbox.json"));
}

TEST(WriteFileAtomic, RenameOntoAFolderFailsAndDeletesTheTemporary) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir / "target");
  auto result = write_file_atomic(dir / "target", "data");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, StoreErrorKind::Io);
  EXPECT_THAT(fmt_store_error(result.error()), StartsWith("i/o: Is a directory (os error 21)"));
  EXPECT_THAT(folder_names(dir.path()), ElementsAre("target"));
}

// Whatever step fails, the old content stays under the name and no temporary remains;
// the error names the step and the file.
TEST(WriteFileAtomic, AFailedStepKeepsTheOldFile) {
  struct Case {
    FsOp op;
    size_t write_first;
    std::string_view step;
  };
  for (const Case& c : {Case{FsOp::Open, 0, "creating"}, Case{FsOp::Write, 0, "writing"},
                        Case{FsOp::Write, 3, "writing"}, Case{FsOp::Fsync, 0, "flushing"},
                        Case{FsOp::Rename, 0, "renaming"}}) {
    SCOPED_TRACE(static_cast<int>(c.op));
    ScratchFolder dir;
    put_file(dir / "journal.jsonl", "old");
    FaultFileSystem fs;
    fs.add_fault({.op = c.op, .name_part = ".tmp-", .error = ENOSPC, .write_first = c.write_first});
    auto result = write_file_atomic(dir / "journal.jsonl", std::string(20000, 'n'), fs);
    ASSERT_FALSE(result);
    EXPECT_THAT(fmt_store_error(result.error()),
                StartsWith(fmt::format(
                    "i/o: No space left on device (os error 28): {} {}/.journal.jsonl.tmp-", c.step,
                    dir.path().native())));
    EXPECT_EQ(file_text(dir / "journal.jsonl"), "old");
    EXPECT_THAT(folder_names(dir.path()), ElementsAre("journal.jsonl"));
  }
}

// The rename is durable only once the folder is flushed: a failed folder flush fails the
// write, and the writer tells that the target already shows the new content.
TEST(WriteFileAtomic, AFailedFolderFlushFailsTheWrite) {
  ScratchFolder dir;
  put_file(dir / "mailbox.json", "old");
  FaultFileSystem fs;
  fs.add_fault({.op = FsOp::Fsync, .name_part = dir.path().filename().native(), .error = EIO});
  auto writer = AtomicFileWriter::create(dir / "mailbox.json", fs);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->write("new"));
  auto committed = writer->commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(fmt_store_error(committed.error()),
            "i/o: Input/output error (os error 5): flushing the folder " + dir.path().native());
  EXPECT_TRUE(writer->replaced());
  EXPECT_EQ(file_text(dir / "mailbox.json"), "new");

  fs.add_fault({.op = FsOp::Fsync, .name_part = dir.path().filename().native(), .error = EIO});
  EXPECT_FALSE(write_file_atomic(dir / "mailbox.json", "newer", fs));
}

TEST(WriteFileAtomic, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  ScratchFolder dir;
  FaultFileSystem fs;
  std::vector<std::string> calls;
  fs.before = [&](FsOp op, const std::filesystem::path& path) {
    if (op == FsOp::Fsync || op == FsOp::Rename) {
      const std::string name =
          path == dir.path() ? "folder" : path.filename().native().substr(0, 13);
      calls.push_back(fmt::format("{} {}", op == FsOp::Fsync ? "fsync" : "rename", name));
    }
  };
  ASSERT_TRUE(write_file_atomic(dir / "mailbox.json", "{}", fs));
  EXPECT_THAT(calls, ElementsAre("fsync .mailbox.json", "rename .mailbox.json", "fsync folder"));
}

TEST(WriteFileAtomic, TemporaryNamesAreFreshAndUnguessable) {
  ScratchFolder dir;
  FaultFileSystem fs;
  std::vector<std::string> temps;
  fs.before = [&](FsOp op, const std::filesystem::path& path) {
    if (op == FsOp::Open && path.filename().native().find(".tmp-") != std::string::npos) {
      temps.push_back(path.filename().native());
    }
  };
  ASSERT_TRUE(write_file_atomic(dir / "mailbox.json", "a", fs));
  ASSERT_TRUE(write_file_atomic(dir / "mailbox.json", "b", fs));
  const std::string prefix = fmt::format(".mailbox.json.tmp-{}-", ::getpid());
  ASSERT_EQ(temps.size(), 2u);
  for (const std::string& name : temps) {
    EXPECT_THAT(name, StartsWith(prefix));
    EXPECT_EQ(name.size(), prefix.size() + 16);
  }
  EXPECT_NE(temps[0], temps[1]);
}

TEST(WriteFileAtomic, AnInvalidUnicodeNameGetsTheTemporaryNameOfFile) {
  EXPECT_EQ(temp_name_prefix("/x/ma\xffil"), ".file.tmp-");
  EXPECT_EQ(temp_name_prefix("/x/"), ".file.tmp-");
  EXPECT_EQ(temp_name_prefix("mailbox.json"), ".mailbox.json.tmp-");
}

// A link planted under the very name about to be used must not redirect the write: the
// exclusive, no-follow create refuses it and a fresh name is drawn.
TEST(WriteFileAtomic, APlantedLinkCannotRedirectTheWrite) {
  ScratchFolder dir;
  put_file(dir / "victim", "precious");
  FaultFileSystem fs;
  bool planted = false;
  fs.before = [&](FsOp op, const std::filesystem::path& path) {
    if (op == FsOp::Open && !planted &&
        path.filename().native().find(".tmp-") != std::string::npos) {
      planted = true;
      std::filesystem::create_symlink(dir / "victim", path);
    }
  };
  ASSERT_TRUE(write_file_atomic(dir / "mailbox.json", "new", fs));
  EXPECT_TRUE(planted);
  EXPECT_EQ(file_text(dir / "victim"), "precious");
  EXPECT_EQ(file_text(dir / "mailbox.json"), "new");
}

TEST(AtomicFileWriter, DroppedBeforeCommitLeavesTheTargetAlone) {
  ScratchFolder dir;
  put_file(dir / "mailbox.json", "old");
  {
    auto writer = AtomicFileWriter::create(dir / "mailbox.json");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write(std::string(100000, 'z')));
    EXPECT_EQ(writer->size(), 100000u);
  }
  EXPECT_EQ(file_text(dir / "mailbox.json"), "old");
  EXPECT_THAT(folder_names(dir.path()), ElementsAre("mailbox.json"));
}

TEST(AtomicFileWriter, SmallAndLargeChunksArriveInOrder) {
  ScratchFolder dir;
  auto writer = AtomicFileWriter::create(dir / "out");
  ASSERT_TRUE(writer);
  std::string expected;
  for (size_t size : {1u, 8191u, 3u, 20000u, 8192u, 0u, 5u}) {
    const std::string chunk(size, static_cast<char>('a' + size % 26));
    expected += chunk;
    ASSERT_TRUE(writer->write(chunk));
  }
  ASSERT_TRUE(writer->commit());
  EXPECT_EQ(file_text(dir / "out"), expected);
}

TEST(ReadCapped, MissingIsNoneAndTheCapIsInclusive) {
  ScratchFolder dir;
  put_file(dir / "ten", "0123456789");
  auto missing = read_capped(dir / "absent", 10);
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->has_value());

  auto exact = read_capped(dir / "ten", 10);
  ASSERT_TRUE(exact && exact->has_value());
  EXPECT_EQ(**exact, "0123456789");

  auto over = read_capped(dir / "ten", 9);
  ASSERT_FALSE(over);
  EXPECT_EQ(fmt_store_error(over.error()),
            "corrupt store: " + (dir / "ten").native() + " is too large (10 bytes)");

  auto empty_cap = read_capped(dir / "ten", 0);
  ASSERT_FALSE(empty_cap);
  EXPECT_EQ(empty_cap.error().kind, StoreErrorKind::Corrupt);
}

TEST(ReadCapped, AFileThatGrowsWhileReadIsRefused) {
  ScratchFolder dir;
  put_file(dir / "growing", "12345");
  FaultFileSystem fs;
  bool grown = false;
  fs.before = [&](FsOp op, const std::filesystem::path&) {
    if (op == FsOp::Read && !grown) {
      grown = true;
      std::ofstream(dir / "growing", std::ios::app) << "6789";
    }
  };
  auto result = read_capped(dir / "growing", 8, fs);
  ASSERT_FALSE(result);
  EXPECT_EQ(fmt_store_error(result.error()),
            "corrupt store: " + (dir / "growing").native() + " grew past the size cap");

  // Growing while staying within the cap is fine.
  grown = false;
  auto within = read_capped(dir / "growing", 100, fs);
  ASSERT_TRUE(within && within->has_value());
  EXPECT_EQ(**within,
            "123456789"
            "6789");
}

TEST(ReadCapped, OtherFailuresAreIo) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir / "folder");
  auto result = read_capped(dir / "folder", 1 << 20);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, StoreErrorKind::Io);
}

TEST(CreateFolders, MakesMissingParentsAndAcceptsExistingFolders) {
  ScratchFolder dir;
  ASSERT_TRUE(create_folders(dir / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  ASSERT_TRUE(create_folders(dir / "a/b/c"));

  put_file(dir / "file", "x");
  auto blocked = create_folders(dir / "file/sub");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().kind, StoreErrorKind::Io);
  auto not_folder = create_folders(dir / "file");
  ASSERT_FALSE(not_folder);
  EXPECT_EQ(not_folder.error().io.os_code, ENOTDIR);
}

}  // namespace
}  // namespace qm::store
