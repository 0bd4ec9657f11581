#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Unicode case mapping and character properties. This is the one place that talks to ICU;
// its headers stay inside unicode.cpp. Texts are UTF-8; bad bytes count as U+FFFD.
namespace qm::base {

// Full default lower-case mapping in the root locale (no language rules): "İ" becomes "i̇"
// (two scalars), "ẞ" becomes "ß", and a capital sigma at the end of a word becomes "ς".
// Ill-formed input is first repaired as to_valid_utf8 does.
std::string to_lower(std::string_view text);

// Full default upper-case mapping in the root locale: "ß" becomes "SS" and "ŉ" becomes
// "ʼN", so the result may hold more characters than the text. Ill-formed input is first
// repaired as to_valid_utf8 does.
std::string to_upper(std::string_view text);

// The full case mapping of one character in the root locale when that is one character;
// the character itself when it maps to several: "ß" stays "ß" in upper case and "İ" stays
// "İ" in lower case, while "Σ" becomes "σ" and "ǆ" becomes "Ǆ".
char32_t lower_char(char32_t c);
char32_t upper_char(char32_t c);

// Only "A"-"Z" / "a"-"z" change; every other byte is kept.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool equals_ignore_ascii_case(std::string_view a, std::string_view b);
bool starts_with_ignore_ascii_case(std::string_view s, std::string_view prefix);

// The Unicode White_Space property: tab, LF, VT, FF, CR, space, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t c);

// The length in bytes of the White_Space character that starts at byte `i`, or 0.
size_t white_space_at(std::string_view s, size_t i);
// `s` with every White_Space character removed.
std::string remove_white_space(std::string_view s);
// `s` with every control character (U+0000-U+001F, U+007F-U+009F) removed.
std::string remove_controls(std::string_view s);

// The text without White_Space characters at the start, the end or both.
std::string_view trim_white_space(std::string_view text);
std::string_view trim_start_white_space(std::string_view text);
std::string_view trim_end_white_space(std::string_view text);

// Character properties, with Unicode's definitions:
bool is_alphabetic(char32_t c);    // the Alphabetic property
bool is_uppercase(char32_t c);     // the Uppercase property
bool is_lowercase(char32_t c);     // the Lowercase property
bool is_numeric(char32_t c);       // general category Nd, Nl or No
bool is_alphanumeric(char32_t c);  // is_alphabetic or is_numeric
bool is_control(char32_t c);       // general category Cc: U+0000-U+001F and U+007F-U+009F

// Character-set conversion to UTF-8 by ICU converter name (such as "windows-1252",
// "ibm-943_P15A-2003" or "UTF-16LE"; mapping mail or WHATWG labels to these names is the
// caller's job). No byte-order mark is sniffed or removed. Malformed or unmapped input
// becomes U+FFFD. Nothing when ICU has no converter of that name.
std::optional<std::string> decode_with_converter(std::string_view converter_name,
                                                 std::string_view bytes);

// Whether ICU has a converter of that name.
bool converter_exists(std::string_view converter_name);

}  // namespace qm::base
