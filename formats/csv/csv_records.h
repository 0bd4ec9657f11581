#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "formats/format_error.h"
#include "model/contact.h"

// The contact CSV format: its fixed export header and the text syntax in both directions.
namespace qm::formats {

using CsvRecord = std::vector<std::string>;

inline constexpr size_t kCsvColumns = 44;
inline constexpr size_t kMaxCsvFieldChars = 1048576;
inline constexpr size_t kMaxCsvFields = 1024;
inline constexpr size_t kMaxCsvRecords = 1000000;

// The 44 column headers that export writes.
const std::vector<std::string_view>& contact_csv_header();

// The CSV text (UTF-8, CR LF line ends) of the header and one record per contact.
std::string export_contacts_csv(const std::vector<model::Contact>& contacts);

// The field quoted when it holds the separator, a quote, CR or LF, or begins or ends with
// a blank.
std::string quote_csv_field(std::string_view field, char separator);

// Refused above 64 MiB; otherwise decoded, the separator sniffed and the records cut.
std::expected<std::vector<CsvRecord>, FormatError> read_csv_records(std::string_view bytes);

// Comma, semicolon or tab, by their counts outside quotes in the first line.
char sniff_csv_separator(std::string_view text);

// Records of the text; never fails (limits drop the surplus).
std::vector<CsvRecord> parse_csv_records(std::string_view text, char separator);

}  // namespace qm::formats
