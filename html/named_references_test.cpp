#include "html/named_references.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "base/testing/python.h"
#include "base/utf8.h"
#include "html/char_refs.h"

namespace qm::html {
namespace {

// Every name we decode must mean in our table what it means in Python's copy of the HTML
// standard's list, and every name HTML reads without a semicolon must decode without one.
TEST(NamedReferencesTest, AgreeWithPythonsHtml5Table) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "no /usr/bin/python3";
  const auto listing = base::testing::run_python(
      "import html.entities as e\n"
      "for name, value in e.html5.items():\n"
      "    print(name, ' '.join('%x' % ord(c) for c in value))\n");
  ASSERT_TRUE(listing);

  std::istringstream lines(*listing);
  std::string line;
  std::set<std::string> decoded;
  size_t legacy = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    std::string expected;
    for (std::string hex; fields >> hex;) base::append_utf8(expected, std::stoul(hex, nullptr, 16));

    const std::string reference = "&" + name;
    const std::string result = decode_char_refs(reference, RefContext::Attribute);
    if (name.back() == ';') {
      const std::string bare = name.substr(0, name.size() - 1);
      if (lookup_named_reference(bare)) {
        EXPECT_EQ(result, expected) << name;
        decoded.insert(bare);
      } else {
        EXPECT_EQ(result, reference) << name;
      }
    } else {
      ++legacy;
      EXPECT_TRUE(lookup_legacy_reference(name)) << name;
      EXPECT_EQ(result, expected) << name;
    }
  }
  EXPECT_EQ(decoded.size(), 329u);
  EXPECT_EQ(legacy, 106u);
  // Names the table holds beyond the HTML 4.01 set, spot-checked.
  for (const char* name : {"apos", "hellip", "lang", "ZeroWidthSpace", "VerticalLine", "check"}) {
    EXPECT_TRUE(decoded.count(name)) << name;
  }
}

TEST(NamedReferencesTest, OnlyLegacyNamesWorkWithoutSemicolon) {
  EXPECT_TRUE(lookup_legacy_reference("eacute"));
  EXPECT_TRUE(lookup_legacy_reference("COPY"));
  EXPECT_FALSE(lookup_legacy_reference("hellip"));
  EXPECT_FALSE(lookup_legacy_reference("NonBreakingSpace"));
  EXPECT_FALSE(lookup_legacy_reference("half"));
}

}  // namespace
}  // namespace qm::html
