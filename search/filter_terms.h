#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Query text written from form fields and filter menus, and filter terms toggled in a
// search text. A term is query text without white space outside double quotes.
namespace qm::search {

// key:value, or key:"value" (its double quotes removed) when the value is empty or holds
// white space or a double quote.
std::string query_term(std::string_view key, std::string_view value);

// The terms of a text in order, as written: white space outside double quotes separates
// them, a double quote switches quoting and stays in its term.
std::vector<std::string> split_filter_terms(std::string_view text);

// Removes every term equal to `term` ignoring ASCII case, or appends `term` when there was
// none; the terms joined by single blanks, and whether the term was added.
std::pair<std::string, bool> toggle_filter_term(std::string_view text, std::string_view term);

}  // namespace qm::search
