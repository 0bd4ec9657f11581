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

}  // namespace qm::formats
