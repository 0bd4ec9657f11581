#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small word functions the checker shares: letter case and apostrophes.
namespace qm::proof {

// The case class of a word, by its first letter and the letters after it:
// Lower: no letter, or a first letter that is not upper case and no capital after it;
// Capitalized: a capital first and no capital after it;
// Upper: a capital first, another capital and no lower-case letter after it;
// Mixed: every other word ("iPhone", "McDonald").
enum class CaseClass : uint8_t { Lower, Capitalized, Upper, Mixed };

CaseClass case_class(std::string_view word);

// The text with its first character replaced by that character's full upper-case mapping
// ("ßa" becomes "SSa"); the rest is unchanged.
std::string capitalize(std::string_view text);

// The text with U+2019 and U+02BC replaced by the ASCII apostrophe.
std::string normalize_apostrophes(std::string_view text);

// Whether the text holds U+2019 or U+02BC (so that normalize_apostrophes would change it).
bool has_typographic_apostrophe(std::string_view text);

}  // namespace qm::proof
