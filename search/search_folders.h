#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_error.h"

// Search folders made from fixed templates, and the list of recent searches.
namespace qm::search {

struct SearchFolderTemplate {
  std::string_view id;
  std::string_view group;
  std::string_view label;
  std::string_view parameter;  // empty when none; a trailing "?" marks an optional value
};

// The fourteen templates in their fixed order.
const std::vector<SearchFolderTemplate>& search_folder_templates();

struct SearchFolderQuery {
  std::string name;
  std::string query;

  friend bool operator==(const SearchFolderQuery&, const SearchFolderQuery&) = default;
};

// The display name and query text of a search folder made from a template and the user's
// value for it.
std::expected<SearchFolderQuery, SearchError> search_folder_query(std::string_view template_id,
                                                                  std::string_view value);

// One term per piece of the value (split at ";" and ",") and per field, joined by OR in
// parentheses when there are several; nothing when the value has no piece.
std::optional<std::string> field_terms_query(const std::vector<std::string_view>& fields,
                                             std::string_view value);

// The text as a phrase: its double quotes removed, trimmed, between double quotes.
std::string quote_term_value(std::string_view text);

// Recent searches: newest first, at most 10, each at most 512 characters, no two equal.
inline constexpr size_t kMaxRecentSearches = 10;
inline constexpr size_t kMaxRecentSearchChars = 512;
void remember_recent_search(std::vector<std::string>& recent, std::string_view text);

}  // namespace qm::search
