#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qm::formats {

inline constexpr size_t kMaxCategories = 256;

// The category names of one imported item, each once without regard to ASCII case.
struct CategorySet {
  std::vector<std::string> names;        // trimmed, in the spelling first seen
  std::unordered_set<std::string> keys;  // ASCII-lower-case forms of `names`
};

// Appends the trimmed name unless it is empty, the set is full or a name equal to it
// without regard to ASCII case is already there.
void add_category_once(CategorySet& set, std::string_view name);

}  // namespace qm::formats
