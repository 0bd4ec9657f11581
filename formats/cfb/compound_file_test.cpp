#include "formats/cfb/compound_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"
#include "formats/testing/reference_tools.h"

namespace qm::formats {
namespace {

std::string sample_file() {
  CompoundFileWriter writer;
  EXPECT_TRUE(writer.create_stream("/small", "tiny"));
  EXPECT_TRUE(writer.create_stream("/empty", ""));
  EXPECT_TRUE(writer.create_storage("/folder"));
  EXPECT_TRUE(writer.create_stream("/folder/big", std::string(10000, 'b')));
  EXPECT_TRUE(writer.create_stream("/folder/edge", std::string(4095, 'e')));
  EXPECT_TRUE(writer.create_storage("/folder/deeper"));
  EXPECT_TRUE(writer.create_stream("/folder/deeper/leaf", "leaf"));
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(writer.create_stream("/s" + std::to_string(i),
                                     std::string(static_cast<size_t>(i * 37), 'x')));
  }
  return writer.finish().value();
}

TEST(CompoundFile, WritesWhatItReads) {
  const std::string bytes = sample_file();
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(file->read("/small", 1 << 20), "tiny");
  EXPECT_EQ(file->read("/EMPTY", 1 << 20), "");
  EXPECT_EQ(file->read("/folder/big", 1 << 20), std::string(10000, 'b'));
  EXPECT_EQ(file->read("/folder/big", 100), std::string(100, 'b'));
  EXPECT_EQ(file->read("/folder/edge", 1 << 20), std::string(4095, 'e'));
  EXPECT_EQ(file->read("/folder/deeper/leaf", 1 << 20), "leaf");
  EXPECT_EQ(file->read("/s39", 1 << 20), std::string(39 * 37, 'x'));
  EXPECT_FALSE(file->read("/folder", 1 << 20));
  EXPECT_FALSE(file->read("/missing", 1 << 20));
  EXPECT_TRUE(file->is_storage("/folder/deeper"));
  EXPECT_TRUE(file->is_stream("/folder/deeper/leaf"));
  const auto children = file->list("/folder");
  ASSERT_TRUE(children);
  EXPECT_EQ(children->size(), 3u);
  EXPECT_EQ(file->list("")->size(), 43u);

  CompoundFileWriter writer;
  EXPECT_FALSE(writer.create_stream("/no/parent", "x"));
  EXPECT_TRUE(writer.create_stream("/a", "x"));
  EXPECT_FALSE(writer.create_stream("/A", "x"));
  EXPECT_FALSE(writer.create_stream("/" + std::string(32, 'n'), "x"));
}

TEST(CompoundFile, ManyLargeStreamsNeedExtraAllocationSectors) {
  // More than 109 allocation-table sectors (about 7 MB of data) use the DIFAT chain.
  CompoundFileWriter writer;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(writer.create_stream("/big" + std::to_string(i),
                                     std::string(1 << 20, static_cast<char>('a' + i))));
  }
  const std::string bytes = writer.finish().value();
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file) << file.error();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(file->read("/big" + std::to_string(i), 1 << 21),
              std::string(1 << 20, static_cast<char>('a' + i)));
  }
}

void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(CompoundFile, DamagedFilesEndInAClearError) {
  const std::string good = sample_file();
  EXPECT_EQ(CompoundFile::open("not at all").error(), "not a compound file");
  EXPECT_EQ(CompoundFile::open(good.substr(0, 8)).error(), "not a compound file");
  std::string bad_version = good;
  bad_version[0x1A] = 9;
  EXPECT_EQ(CompoundFile::open(bad_version).error(), "compound file header is damaged");

  // The directory chain pointing past the end, and looping onto itself.
  std::string past_end = good;
  put32(past_end, 0x30, 0x00FFFFFF);
  EXPECT_EQ(CompoundFile::open(past_end).error(), "compound file directory is damaged");
  std::string loop = good;
  const uint32_t dir = static_cast<uint32_t>(static_cast<unsigned char>(good[0x30]));
  const uint32_t fat = static_cast<uint32_t>(static_cast<unsigned char>(good[0x4C])) |
                       static_cast<uint32_t>(static_cast<unsigned char>(good[0x4D])) << 8;
  put32(loop, (size_t{fat} + 1) * 512 + 4 * dir, dir);  // the directory's next sector is itself
  EXPECT_EQ(CompoundFile::open(loop).error(), "compound file directory is damaged");

  // A stream claiming a huge size reads as nothing, without reserving memory for it.
  std::string huge = good;
  bool patched = false;
  const std::string_view raw = good;
  for (size_t at = (size_t{dir} + 1) * 512; at < raw.size(); at += 128) {
    if (raw.substr(at, 8) == std::string_view("b\0i\0g\0\0\0", 8)) {
      put32(huge, at + 120, 0xFFFFFF00);
      patched = true;
      break;
    }
  }
  ASSERT_TRUE(patched);
  const auto opened = CompoundFile::open(huge);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->read("/folder/big", UINT64_MAX));

  // Random damage never crashes and never loops.
  std::mt19937 rng(3);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = good;
    for (int k = 0; k < 8; ++k) damaged[rng() % damaged.size()] = static_cast<char>(rng());
    if (const auto f = CompoundFile::open(damaged)) {
      (void)f->list("");
      (void)f->read("/folder/big", 1 << 20);
      (void)f->read("/s20", 1 << 20);
    }
  }
}

TEST(CompoundFile, OlefileReadsOurFiles) {
  QM_REQUIRE_PYTHON_MODULES("olefile");
  base::testing::ScratchFolder folder;
  const auto path = folder / "sample.cfb";
  {
    std::ofstream out(path, std::ios::binary);
    out << sample_file();
  }
  const auto output = base::testing::run_python(
      "import olefile\n"
      "ole = olefile.OleFileIO('" +
      path.string() +
      "')\n"
      "for entry in sorted(ole.listdir(streams=True, storages=False)):\n"
      "    data = ole.openstream(entry).read()\n"
      "    print('/'.join(entry), len(data), data[:4])\n");
  ASSERT_TRUE(output);
  EXPECT_NE(output->find("folder/big 10000 b'bbbb'\n"), std::string::npos) << *output;
  EXPECT_NE(output->find("folder/deeper/leaf 4 b'leaf'\n"), std::string::npos);
  EXPECT_NE(output->find("folder/edge 4095 b'eeee'\n"), std::string::npos);
  EXPECT_NE(output->find("small 4 b'tiny'\n"), std::string::npos);
  EXPECT_NE(output->find("s39 1443 b'xxxx'\n"), std::string::npos);
  EXPECT_NE(output->find("empty 0 b''\n"), std::string::npos);
}

}  // namespace
}  // namespace qm::formats
