// Colour names, category names and view-setting names from command arguments: no crash,
// and a parsed colour's label parses back to it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "model/category.h"
#include "model/view_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::model;
  const std::string text =
      qm::base::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));

  if (const auto color = parse_category_color(text)) {
    if (parse_category_color(category_color_label(*color)) != color) std::abort();
  }
  const std::vector<Category> categories = default_categories();
  if (const Category* found = find_category(categories, text);
      found && find_category(categories, found->name) != found)
    std::abort();
  if (const auto name = parse_conversation_setting(text)) {
    ConversationSettings settings;
    if (!set_conversation_setting(settings, *name, false)) std::abort();
  }
  (void)parse_calendar_current_view(text);
  if (const auto column = parse_calendar_column(text);
      column && parse_calendar_column(calendar_column_name(*column)) != column)
    std::abort();
  return 0;
}
