#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/contact.h"

// Two contact helpers that every contact reader and writer shares.
namespace qm::formats {

// "YYYY-MM-DD" of a date text in the forms YYYYMMDD, YYYY-MM-DD (or with "/" or "."),
// MM/DD/YYYY or DD.MM.YYYY, a time part after "T" or a blank ignored; nothing otherwise.
std::optional<std::string> normalize_date_text(std::string_view text);

// "Last, First", else either name, else the company, else the first e-mail address.
std::string default_file_as(const model::Contact& contact);

// Names from a full name split at white space: one word is the first name; with more, the
// first and last words are the first and last names and those between the middle name.
void names_from_full_name(model::Contact& contact, std::string_view full_name);

// A contact or group member written as one address text: the display name (quoted when
// it holds a comma, a quote or another special character) and the address in angle
// brackets, or the bare address without a name. Parses back as exactly one address.
std::string contact_address_text(std::string_view display_name, std::string_view address);

}  // namespace qm::formats
