#include "base/fnv.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::base {
namespace {

TEST(Fnv1a64, KnownVectors) {
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(fnv1a64("abc"), 0xe71fa2190541574bULL);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8ULL);
  // Bytes above 0x7F are hashed as unsigned values.
  EXPECT_EQ(fnv1a64("\xFF"), (0xcbf29ce484222325ULL ^ 0xFF) * 0x100000001b3ULL);
  EXPECT_EQ(fnv1a64(std::string("\0", 1)), 0xaf63bd4c8601b7dfULL);
}

TEST(Fnv1a64, HashesPiecesLikeTheWhole) {
  EXPECT_EQ(fnv1a64("bar", fnv1a64("foo")), fnv1a64("foobar"));
}

}  // namespace
}  // namespace qm::base
