#include "model/category.h"

#include <array>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {
namespace {

constexpr std::array<std::string_view, kCategoryColorCount> kColorLabels = {
    "None",        "Red",         "Orange",     "Peach",     "Yellow",     "Green",
    "Teal",        "Olive",       "Blue",       "Purple",    "Maroon",     "Steel",
    "Dark Steel",  "Gray",        "Dark Gray",  "Black",     "Dark Red",   "Dark Orange",
    "Dark Peach",  "Dark Yellow", "Dark Green", "Dark Teal", "Dark Olive", "Dark Blue",
    "Dark Purple", "Dark Maroon",
};

// The text without any white space, lower-cased.
std::string squeeze_lower(std::string_view text) {
  std::string kept;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    if (!base::is_white_space(c)) base::append_utf8(kept, c);
  }
  return base::to_lower(kept);
}

std::string name_key(std::string_view name) {
  return base::to_lower(base::trim_white_space(name));
}

}  // namespace

std::string_view category_color_label(CategoryColor color) {
  return kColorLabels[static_cast<size_t>(color)];
}

std::vector<Category> default_categories() {
  std::vector<Category> out;
  for (CategoryColor c : {CategoryColor::Red, CategoryColor::Orange, CategoryColor::Yellow,
                          CategoryColor::Green, CategoryColor::Blue, CategoryColor::Purple})
    out.push_back({std::string(category_color_label(c)) + " category", c, ""});
  return out;
}

std::optional<CategoryColor> parse_category_color(std::string_view text) {
  const std::string key = squeeze_lower(text);
  for (size_t i = 0; i < kColorLabels.size(); ++i)
    if (squeeze_lower(kColorLabels[i]) == key) return static_cast<CategoryColor>(i);
  return std::nullopt;
}

const Category* find_category(const std::vector<Category>& categories, std::string_view name) {
  const std::string key = name_key(name);
  for (const Category& c : categories)
    if (name_key(c.name) == key) return &c;
  return nullptr;
}

}  // namespace qm::model
