#include "model/category.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/testing/python.h"
#include "model/quick_step.h"

namespace qm::model {
namespace {

TEST(CategoryColors, ParsedFromLabelsWithoutRegardToBlanksOrCase) {
  const struct {
    const char* text;
    std::optional<CategoryColor> color;
  } cases[] = {
      {"None", CategoryColor::None},
      {"Gray", CategoryColor::Gray},
      {"Dark Gray", CategoryColor::DarkGray},
      {"DARK STEEL", CategoryColor::DarkSteel},
      {"darksteel", CategoryColor::DarkSteel},
      {" D a r k\u00a0Steel\t", CategoryColor::DarkSteel},
      {"DarkMaroon", CategoryColor::DarkMaroon},
      {"Dark-Steel", std::nullopt},
      {"Red.", std::nullopt},
      {"", std::nullopt},
      {"Dark", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_category_color(c.text), c.color) << c.text;
}

TEST(Categories, DefaultsAndLookup) {
  const std::vector<Category> defaults = default_categories();
  ASSERT_EQ(defaults.size(), 6u);
  EXPECT_EQ(defaults[0], (Category{"Red category", CategoryColor::Red, ""}));
  EXPECT_EQ(defaults[5], (Category{"Purple category", CategoryColor::Purple, ""}));
  EXPECT_EQ(defaults, default_categories());

  const Category* found = find_category(defaults, "  RED CATEGORY  ");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &defaults[0]);
  EXPECT_EQ(find_category(defaults, "Red"), nullptr);

  const std::vector<Category> twins = {{"Ünïcode", CategoryColor::Blue, ""},
                                       {"ÜNÏCODE", CategoryColor::Red, ""}};
  EXPECT_EQ(find_category(twins, "ünïcode"), &twins[0]);
}

// Names match when trimmed and lower-cased alike, as Python's strip().lower() does.
TEST(Categories, LookupAgreesWithPythonOnAWordList) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 missing";
  const std::vector<std::string> names = {"İstanbul",    " i̇stanbul\u3000",
                                          "ISTANBUL",    "ΟΔΟΣ",
                                          "οδος ",       "\u00a0οδοσ",
                                          "STRASSE",     "straße",
                                          "ẞ",           "ß",
                                          "ǅ",           "ǆ",
                                          "Ⅻ",           "ⅻ",
                                          "ＲＥＤ",      "ｒｅｄ",
                                          "Red category"};
  std::vector<Category> categories;
  std::string script = "names = [";
  for (const auto& n : names) {
    categories.push_back({n, CategoryColor::None, ""});
    script += "'" + n + "',";
  }
  script +=
      "]\nfor q in names:\n  k = [i for i, n in enumerate(names) if n.strip().lower() == "
      "q.strip().lower()]\n  print(k[0])\n";
  const auto out = base::testing::run_python(script);
  ASSERT_TRUE(out.has_value());
  std::istringstream lines(*out);
  for (const auto& q : names) {
    size_t expected = 0;
    lines >> expected;
    const Category* found = find_category(categories, q);
    ASSERT_NE(found, nullptr) << q;
    EXPECT_EQ(static_cast<size_t>(found - categories.data()), expected) << q;
  }
}

TEST(QuickSteps, DefaultsAndWhichNeedSetUp) {
  const std::vector<QuickStep> steps = default_quick_steps();
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps, default_quick_steps());
  const bool needs[] = {true, true, true, true, false, true};
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].id, i + 1);
    EXPECT_EQ(quick_step_needs_setup(steps[i]), needs[i]) << steps[i].name;
  }
  EXPECT_EQ(steps[4].name, "Reply & Delete");

  QuickStep reply{7, "r", {qs::Reply{}}, "", ""};
  EXPECT_FALSE(quick_step_needs_setup(reply));
  QuickStep forward{8, "f", {qs::Forward{{"boss@x"}}, qs::MoveTo{}}, "", ""};
  EXPECT_TRUE(quick_step_needs_setup(forward));
  forward.actions[1] = qs::MoveTo{42};
  EXPECT_FALSE(quick_step_needs_setup(forward));
  QuickStep copy{9, "c", {qs::CopyTo{}}, "", ""};
  EXPECT_TRUE(quick_step_needs_setup(copy));
}

}  // namespace
}  // namespace qm::model
