#include "base/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>

#include "base/saturating.h"

namespace qm::base {
namespace {

// Every byte, against the C library's classes in the "C" locale (which know only ASCII).
TEST(Ascii, ClassesAgreeWithTheCLocaleOnEveryByte) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    const bool ascii = b < 0x80;
    EXPECT_EQ(is_ascii_digit(c), ascii && std::isdigit(b) != 0);
    EXPECT_EQ(is_ascii_alpha(c), ascii && std::isalpha(b) != 0);
    EXPECT_EQ(is_ascii_alnum(c), ascii && std::isalnum(b) != 0);
    EXPECT_EQ(is_ascii_hex_digit(c), ascii && std::isxdigit(b) != 0);
    EXPECT_EQ(is_ascii_blank(c), ascii && std::isblank(b) != 0);
    EXPECT_EQ(is_ascii_space(c), ascii && std::isspace(b) != 0 && b != '\v');
    const int value = hex_digit_value(c);
    if (is_ascii_hex_digit(c)) {
      EXPECT_EQ(kLowerHexDigits[value], std::tolower(b));
      EXPECT_EQ(kUpperHexDigits[value], std::toupper(b));
    } else {
      EXPECT_EQ(value, -1);
    }
  }
  EXPECT_EQ(trim_ascii_blanks(" \t a b\t "), "a b");
  EXPECT_EQ(trim_ascii_blanks("\n a \n"), "\n a \n");
}

TEST(Saturating, StopsAtTheLimits) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(saturating_add(kMax, int64_t{1}), kMax);
  EXPECT_EQ(saturating_add(kMin, int64_t{-1}), kMin);
  EXPECT_EQ(saturating_add(int64_t{-5}, int64_t{3}), -2);
  EXPECT_EQ(saturating_sub(kMin, int64_t{1}), kMin);
  EXPECT_EQ(saturating_sub(int64_t{0}, kMin), kMax);
  EXPECT_EQ(saturating_sub(kMax, int64_t{-1}), kMax);
  EXPECT_EQ(saturating_mul(kMax, int64_t{-2}), kMin);
  EXPECT_EQ(saturating_mul(kMin, int64_t{-1}), kMax);
  EXPECT_EQ(saturating_mul(int64_t{-4}, int64_t{5}), -20);
  EXPECT_EQ(saturating_add(UINT64_MAX, uint64_t{1}), UINT64_MAX);
  EXPECT_EQ(saturating_sub(uint64_t{1}, uint64_t{2}), 0u);
  EXPECT_EQ(saturating_mul(uint64_t{1} << 40, uint64_t{1} << 40), UINT64_MAX);
  EXPECT_EQ(saturating_add(int32_t{2'000'000'000}, int32_t{2'000'000'000}), INT32_MAX);
}

}  // namespace
}  // namespace qm::base
