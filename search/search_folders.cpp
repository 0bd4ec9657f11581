#include "search/search_folders.h"

#include <fmt/format.h>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::search {

namespace {

const SearchFolderTemplate* find_template(std::string_view id) {
  for (const auto& t : search_folder_templates()) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// An optional count for "large" and "old": a decimal number from 1 to 10,000,000 with
// an optional leading "+".
std::optional<uint64_t> positive_number(std::string_view v) {
  std::string_view digits = v.starts_with('+') ? v.substr(1) : v;
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n < 1 || n > 10000000) return std::nullopt;
  return n;
}

SearchError needs(const SearchFolderTemplate& t) {
  return SearchError{fmt::format("`{}` needs {}", t.id, t.parameter)};
}

}  // namespace

const std::vector<SearchFolderTemplate>& search_folder_templates() {
  static const std::vector<SearchFolderTemplate> templates = {
      {"unread", "Reading Mail", "Unread mail", ""},
      {"flagged", "Reading Mail", "Mail flagged for follow up", ""},
      {"unreadOrFlagged", "Reading Mail", "Mail either unread or flagged for follow up", ""},
      {"important", "Reading Mail", "Important mail", ""},
      {"fromAndTo", "Mail from People and Lists", "Mail from and to specific people", "people"},
      {"from", "Mail from People and Lists", "Mail from specific people", "people"},
      {"toMe", "Mail from People and Lists", "Mail sent directly to me", ""},
      {"toGroup", "Mail from People and Lists", "Mail sent to public groups", "group"},
      {"categorized", "Organizing Mail", "Categorized mail", "category?"},
      {"large", "Organizing Mail", "Large mail", "kb?"},
      {"old", "Organizing Mail", "Old mail", "days?"},
      {"attachments", "Organizing Mail", "Mail with attachments", ""},
      {"words", "Organizing Mail", "Mail with specific words", "words"},
      {"custom", "Custom", "Create a custom Search Folder", "query"},
  };
  return templates;
}

std::string quote_term_value(std::string_view text) {
  std::string unquoted;
  for (char c : text) {
    if (c != '"') unquoted += c;
  }
  return fmt::format("\"{}\"", base::trim_white_space(unquoted));
}

std::optional<std::string> field_terms_query(const std::vector<std::string_view>& fields,
                                             std::string_view value) {
  std::vector<std::string> terms;
  size_t start = 0;
  for (size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] != ';' && value[i] != ',') continue;
    const std::string_view piece = base::trim_white_space(value.substr(start, i - start));
    start = i + 1;
    if (piece.empty()) continue;
    for (const auto field : fields)
      terms.push_back(fmt::format("{}:{}", field, quote_term_value(piece)));
  }
  if (terms.empty()) return std::nullopt;
  if (terms.size() == 1) return terms.front();
  return fmt::format("({})", fmt::join(terms, " OR "));
}

std::expected<SearchFolderQuery, SearchError> search_folder_query(std::string_view template_id,
                                                                  std::string_view value) {
  const SearchFolderTemplate* t = find_template(template_id);
  if (!t) {
    return std::unexpected(
        SearchError{fmt::format("unknown search folder template `{}`", template_id)});
  }
  const std::string_view v = base::trim_white_space(value);
  const std::string label(t->label);
  auto with_value = [&](std::string_view x) { return fmt::format("{} ({})", label, x); };
  auto by_fields =
      [&](std::vector<std::string_view> fields) -> std::expected<SearchFolderQuery, SearchError> {
    auto query = field_terms_query(fields, v);
    if (!query) return std::unexpected(needs(*t));
    return SearchFolderQuery{with_value(v), std::move(*query)};
  };
  const std::string_view id = t->id;
  if (id == "unread") return SearchFolderQuery{label, "isread:no"};
  if (id == "flagged") return SearchFolderQuery{label, "isflagged:yes"};
  if (id == "unreadOrFlagged") return SearchFolderQuery{label, "isread:no OR isflagged:yes"};
  if (id == "important") return SearchFolderQuery{label, "importance:high"};
  if (id == "toMe") return SearchFolderQuery{label, "to:me"};
  if (id == "attachments") return SearchFolderQuery{label, "hasattachments:yes"};
  if (id == "from") return by_fields({"from"});
  if (id == "fromAndTo") return by_fields({"from", "tocc"});
  if (id == "toGroup") return by_fields({"tocc"});
  if (id == "words") return by_fields({"subject", "body"});
  if (id == "categorized") {
    if (v.empty()) return SearchFolderQuery{label, "category:any"};
    return by_fields({"category"});
  }
  if (id == "large" || id == "old") {
    const bool large = id == "large";
    std::optional<uint64_t> n = v.empty() ? (large ? 100 : 7) : positive_number(v);
    if (!n) return std::unexpected(SearchError{fmt::format("`{}` is not a positive number", v)});
    if (large)
      return SearchFolderQuery{with_value(fmt::format("{} KB", *n)),
                               fmt::format("size:>={}KB", *n)};
    return SearchFolderQuery{with_value(fmt::format("{} days", *n)),
                             fmt::format("received:<\"{} days ago\"", *n)};
  }
  if (v.empty()) return std::unexpected(needs(*t));
  return SearchFolderQuery{label, std::string(v)};
}

void remember_recent_search(std::vector<std::string>& recent, std::string_view text) {
  const std::string t(base::truncate_scalars(base::trim_white_space(text), kMaxRecentSearchChars));
  if (t.empty()) return;
  std::erase(recent, t);
  recent.insert(recent.begin(), t);
  if (recent.size() > kMaxRecentSearches) recent.resize(kMaxRecentSearches);
}

}  // namespace qm::search
