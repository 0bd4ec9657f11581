#pragma once

// Categories: coloured labels that items carry by name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::model {

// Stored under the enumerator's name; shown with its label ("Dark Steel").
enum class CategoryColor {
  None,
  Red,
  Orange,
  Peach,
  Yellow,
  Green,
  Teal,
  Olive,
  Blue,
  Purple,
  Maroon,
  Steel,
  DarkSteel,
  Gray,
  DarkGray,
  Black,
  DarkRed,
  DarkOrange,
  DarkPeach,
  DarkYellow,
  DarkGreen,
  DarkTeal,
  DarkOlive,
  DarkBlue,
  DarkPurple,
  DarkMaroon
};
inline constexpr size_t kCategoryColorCount = 26;

std::string_view category_color_label(CategoryColor color);

struct Category {
  std::string name;
  CategoryColor color = CategoryColor::None;
  std::string shortcut;  // empty: none

  friend bool operator==(const Category&, const Category&) = default;
};

// "Red category", "Orange category", … for Red, Orange, Yellow, Green, Blue, Purple.
std::vector<Category> default_categories();

// The colour whose label equals the text once white space is removed everywhere and
// both are lower-cased ("dark steel", "DARKSTEEL" and "Dark Steel" name DarkSteel).
std::optional<CategoryColor> parse_category_color(std::string_view text);

// The first category whose name, trimmed and lower-cased, equals the name trimmed and
// lower-cased; nullptr when none does.
const Category* find_category(const std::vector<Category>& categories, std::string_view name);

}  // namespace qm::model
