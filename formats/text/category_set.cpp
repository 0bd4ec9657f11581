#include "formats/text/category_set.h"

#include "base/unicode.h"

namespace qm::formats {

void add_category_once(CategorySet& set, std::string_view name) {
  const std::string_view trimmed = base::trim_white_space(name);
  if (trimmed.empty() || set.names.size() >= kMaxCategories) return;
  if (!set.keys.insert(base::ascii_lower(trimmed)).second) return;
  set.names.emplace_back(trimmed);
}

}  // namespace qm::formats
