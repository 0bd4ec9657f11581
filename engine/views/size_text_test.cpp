#include "engine/views/size_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::engine {
namespace {

TEST(SizeText, FormatSize) {
  struct Case {
    uint64_t bytes;
    std::string_view text;
  };
  for (const Case& c : {
           Case{0, "0 bytes"},
           Case{1, "1 bytes"},
           Case{1023, "1023 bytes"},
           Case{1024, "1 KB"},
           Case{1025, "2 KB"},
           Case{1048575, "1024 KB"},
           Case{1048576, "1.0 MB"},
           Case{1048577, "1.1 MB"},
           Case{5242880, "5.0 MB"},
           Case{std::numeric_limits<uint64_t>::max(), "1759218604441.6 MB"},
       }) {
    EXPECT_EQ(format_size(c.bytes), c.text) << c.bytes;
  }
}

TEST(SizeText, GroupDigits) {
  EXPECT_EQ(group_digits(0), "0");
  EXPECT_EQ(group_digits(100), "100");
  EXPECT_EQ(group_digits(1000), "1,000");
  EXPECT_EQ(group_digits(12345), "12,345");
  EXPECT_EQ(group_digits(1234567), "1,234,567");
}

}  // namespace
}  // namespace qm::engine
