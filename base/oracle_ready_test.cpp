#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include "base/testing/python.h"

namespace qm::base::testing {
namespace {

// A missing reference lets a test skip on a developer's machine but fails it in CI.
TEST(OracleReady, AMissingReferenceFailsOnlyInCi) {
  ASSERT_EQ(::setenv("CI", "false", 1), 0);
  EXPECT_FALSE(oracle_ready(false, "libexample"));
  EXPECT_TRUE(oracle_ready(true, "libexample"));
  ASSERT_EQ(::setenv("CI", "true", 1), 0);
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(oracle_ready(false, "libexample")),
                          "libexample is missing, and CI must have it");
  EXPECT_TRUE(oracle_ready(true, "libexample"));
  ASSERT_EQ(::unsetenv("CI"), 0);
}

}  // namespace
}  // namespace qm::base::testing
