#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/content/content_line.h"
#include "formats/format_error.h"
#include "model/contact.h"

// Reading vCard 2.1, 3.0 and 4.0 files (with the extension properties other address books
// write) into contacts. Reading never fails once the size test is passed.
namespace qm::formats {

inline constexpr size_t kMaxCardLines = 10000;
inline constexpr size_t kMaxCards = 100000;

// Refused above 32 MiB; otherwise decoded and read.
std::expected<std::vector<model::Contact>, FormatError> import_vcards(std::string_view bytes);

std::vector<model::Contact> parse_vcards(std::string_view text);

model::Contact vcard_to_contact(const std::vector<ContentLine>& card);

// The value with quoted-printable and its CHARSET applied.
std::string decode_property_value(const ContentLine& line);
// decode_property_value, unescaped and trimmed.
std::string card_text_value(const ContentLine& line);
// The components of a structured value (at least `count`), each piece unescaped, trimmed
// and joined with one blank.
std::vector<std::string> card_components(const ContentLine& line, size_t count);
// Whether a TYPE parameter holds the word (ASCII case ignored).
bool has_type_value(const ContentLine& line, std::string_view word);
// A date of a contact field; nothing for a date without a year.
std::optional<std::string> card_date(std::string_view text);

}  // namespace qm::formats
