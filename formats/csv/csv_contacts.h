#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/csv/csv_records.h"
#include "formats/format_error.h"
#include "model/contact.h"

// Contacts out of CSV files: our own export and the column sets of other address books.
namespace qm::formats {

enum class AddressPart { Street, City, Region, PostalCode, Country };

struct CsvColumn {
  enum class Kind {
    Unmapped,
    Text,
    FileAs,
    FullName,
    Email,
    Phone,
    Address,
    Birthday,
    Notes,
    Categories,
    NumberedPhoneType,
    NumberedPhoneNumber,
    NumberedAddressType,
    NumberedAddressPart,
  };
  Kind kind = Kind::Unmapped;
  std::string model::Contact::*text = nullptr;  // Text: which field
  uint32_t number = 0;                          // Email: first slot; numbered kinds: group
  std::string label;                            // Phone: label; Address: kind
  AddressPart part = AddressPart::Street;
};

struct CsvImport {
  std::vector<model::Contact> contacts;
  std::vector<std::string> unmapped_columns;
};

std::expected<CsvImport, FormatError> import_contacts_csv(std::string_view bytes);

CsvImport contacts_from_csv_records(const std::vector<CsvRecord>& records);

CsvColumn map_csv_header(std::string_view header);

std::optional<AddressPart> address_part_key(std::string_view word);

}  // namespace qm::formats
