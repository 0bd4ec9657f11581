#include "base/version.h"

#include <gtest/gtest.h>

TEST(Version, NamesProductAndOs) {
  const std::string text = qm::base::version_text();
  EXPECT_EQ(text.rfind("quillmere ", 0), 0u);
  EXPECT_NE(text.find("(linux)"), std::string::npos);
}
