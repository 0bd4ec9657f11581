#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/content/content_line.h"
#include "model/contact.h"

// Writing contacts as vCard 3.0 or 4.0, in forms the reader reads back.
namespace qm::formats {

enum class VcardVersion { V3, V4 };

std::string export_vcards(const std::vector<model::Contact>& contacts, VcardVersion version);

// Appends one card.
void contact_to_vcard(const model::Contact& contact, VcardVersion version, std::string& out);

// A line whose TYPE parameter values are split at commas; other parameters keep one value.
ContentLine make_content_line(std::string name,
                              std::vector<std::pair<std::string, std::string>> params,
                              std::string value);

}  // namespace qm::formats
