#include "search/filter_terms.h"

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::search {

namespace {

bool needs_quotes(std::string_view value) {
  if (value.empty()) return true;
  for (size_t pos = 0; pos < value.size();) {
    const char32_t c = base::decode_utf8(value, pos);
    if (c == U'"' || base::is_white_space(c)) return true;
  }
  return false;
}

}  // namespace

std::string query_term(std::string_view key, std::string_view value) {
  std::string term(key);
  term += ':';
  if (!needs_quotes(value)) return term + std::string(value);
  term += '"';
  for (char c : value) {
    if (c != '"') term += c;
  }
  term += '"';
  return term;
}

std::vector<std::string> split_filter_terms(std::string_view text) {
  std::vector<std::string> terms;
  std::string current;
  bool quoted = false;
  for (size_t pos = 0; pos < text.size();) {
    const size_t start = pos;
    const char32_t c = base::decode_utf8(text, pos);
    if (c == U'"') quoted = !quoted;
    if (!quoted && base::is_white_space(c)) {
      if (!current.empty()) terms.push_back(std::move(current));
      current.clear();
      continue;
    }
    current.append(text.substr(start, pos - start));
  }
  if (!current.empty()) terms.push_back(std::move(current));
  return terms;
}

std::pair<std::string, bool> toggle_filter_term(std::string_view text, std::string_view term) {
  std::vector<std::string> terms = split_filter_terms(text);
  const size_t before = terms.size();
  std::erase_if(terms,
                [&](const std::string& t) { return base::equals_ignore_ascii_case(t, term); });
  const bool added = terms.size() == before;
  if (added) terms.emplace_back(term);
  std::string joined;
  for (const auto& t : terms) {
    if (!joined.empty()) joined += ' ';
    joined += t;
  }
  return {joined, added};
}

}  // namespace qm::search
