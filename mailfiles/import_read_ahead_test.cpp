#include "mailfiles/import_read_ahead.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <stdexcept>

#include "base/testing/scratch_folder.h"
#include "store/durable_file.h"
#include "store/testing/fault_file_system.h"

namespace qm::mailfiles {
namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

// Files handed out in the order given, each as read_capped reads it alone: bytes, a
// vanished file, a file over the cap, a folder.
TEST(ImportReadAhead, HandsOutEachReadInOrder) {
  ScratchFolder dir;
  std::vector<ImportReadAhead::File> files;
  for (int i = 0; i < 300; ++i) {
    const std::filesystem::path path = dir / fmt::format("f{}", i);
    switch (i % 7) {
      case 3:
        break;  // never there
      case 5:
        put_file(path, std::string(40, 'x'));  // over the cap below
        break;
      case 6:
        std::filesystem::create_directory(path);
        break;
      default:
        put_file(path, fmt::format("message {}\n", i));
    }
    files.push_back({path, 10});
  }
  store::FaultFileSystem fs;
  ImportReadAhead reads(files, 32, fs);
  ASSERT_EQ(reads.size(), files.size());
  for (const ImportReadAhead::File& file : files) {
    SCOPED_TRACE(file.path.filename().string());
    const ImportReadAhead::Read alone = store::read_capped(file.path, 32, fs);
    const ImportReadAhead::Read ahead = reads.take();
    ASSERT_EQ(ahead.has_value(), alone.has_value());
    if (ahead) {
      EXPECT_EQ(*ahead, *alone);
    } else {
      EXPECT_EQ(store::fmt_store_error(ahead.error()), store::fmt_store_error(alone.error()));
    }
  }
}

// Reads never run further ahead of the taker than the file count and byte bounds allow,
// and a reader dropped half way stops.
TEST(ImportReadAhead, StaysWithinItsBounds) {
  struct Case {
    uint64_t listed_size;
    size_t most_ahead;  // files opened beyond those taken
  };
  const Case cases[] = {
      {1, ImportReadAhead::kReadAheadFiles},
      {ImportReadAhead::kReadAheadBytes / 4, 4},
      {ImportReadAhead::kReadAheadBytes * 2, 1},  // one at a time, however large
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed_size);
    ScratchFolder dir;
    std::vector<ImportReadAhead::File> files;
    for (int i = 0; i < 200; ++i) {
      files.push_back({dir / fmt::format("f{}", i), c.listed_size});
      put_file(files.back().path, "x");
    }
    store::FaultFileSystem fs;
    std::atomic<size_t> taken{0};
    std::atomic<size_t> opened{0};
    std::atomic<size_t> worst{0};
    fs.before = [&](store::FsOp op, const std::filesystem::path&) {
      if (op != store::FsOp::Open) return;
      // The taker counts a file as taken only after take() returns, one late at most.
      const size_t ahead = ++opened - taken;
      size_t seen = worst;
      while (ahead > seen && !worst.compare_exchange_weak(seen, ahead)) {
      }
    };
    {
      ImportReadAhead reads(files, 32, fs);
      for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(reads.take());
        ++taken;
      }
    }
    EXPECT_LE(worst.load(), c.most_ahead + 1);
    EXPECT_LE(opened.load(), 150 + c.most_ahead + 1);
  }
}

// An exception on a reading thread reaches the one who takes the file, instead of ending
// the process.
TEST(ImportReadAhead, AReadersExceptionReachesTheTaker) {
  ScratchFolder dir;
  std::vector<ImportReadAhead::File> files;
  for (int i = 0; i < 40; ++i) {
    put_file(dir / fmt::format("f{}", i), "x");
    files.push_back({dir / fmt::format("f{}", i), 1});
  }
  store::FaultFileSystem fs;
  fs.before = [&](store::FsOp op, const std::filesystem::path& path) {
    if (op == store::FsOp::Open && path.filename() == "f7") throw std::runtime_error("boom");
  };
  ImportReadAhead reads(files, 100, fs);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(reads.take());
  EXPECT_THROW(reads.take(), std::runtime_error);
}

}  // namespace
}  // namespace qm::mailfiles
