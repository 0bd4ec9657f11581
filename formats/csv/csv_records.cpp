#include "formats/csv/csv_records.h"

#include <array>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/text/text_bytes.h"

namespace qm::formats {
namespace {

struct PhoneColumn {
  std::string_view header;
  std::string_view label;
};
constexpr PhoneColumn kPhoneColumns[] = {
    {"Business Phone", "business"},
    {"Business Phone 2", "business 2"},
    {"Business Fax", "business fax"},
    {"Home Phone", "home"},
    {"Home Phone 2", "home 2"},
    {"Home Fax", "home fax"},
    {"Mobile Phone", "mobile"},
    {"Pager", "pager"},
    {"Assistant Phone", "assistant"},
    {"Car Phone", "car"},
    {"Company Main Phone", "company main"},
    {"Other Phone", "other"},
};

// Categories that hold a separator of the reader are joined with " ::: ", which the reader
// splits before anything else, so they come back whole.
std::string categories_field(const std::vector<std::string>& categories) {
  bool separators = false;
  for (const std::string& category : categories) {
    separators = separators || category.find_first_of(";,") != std::string::npos;
  }
  std::string out;
  for (size_t i = 0; i < categories.size(); ++i) {
    if (i > 0) out += separators ? " ::: " : ";";
    out += categories[i];
  }
  if (separators && categories.size() == 1) out += " ::: ";
  return out;
}

CsvRecord contact_record(const model::Contact& c) {
  CsvRecord r;
  r.reserve(kCsvColumns);
  for (const std::string* field : {&c.first_name, &c.middle_name, &c.last_name, &c.title, &c.suffix,
                                   &c.file_as, &c.company, &c.department, &c.job_title}) {
    r.push_back(*field);
  }
  for (size_t i = 0; i < 3; ++i) r.push_back(i < c.emails.size() ? c.emails[i] : std::string());
  std::array<std::string, std::size(kPhoneColumns)> phones;
  std::vector<std::string> overflow;
  for (const auto& [label, number] : c.phones) {
    bool placed = false;
    for (size_t i = 0; i < std::size(kPhoneColumns) && !placed; ++i) {
      if (base::equals_ignore_ascii_case(label, kPhoneColumns[i].label)) {
        if (phones[i].empty()) {
          phones[i] = number;
          placed = true;
        }
        break;
      }
    }
    if (!placed) overflow.push_back(number);
  }
  std::string& other = phones.back();
  for (const std::string& number : overflow) {
    other += other.empty() ? number : " ::: " + number;
  }
  for (std::string& phone : phones) r.push_back(std::move(phone));
  for (const std::string_view kind : {"Business", "Home", "Other"}) {
    const model::PostalAddress* found = nullptr;
    for (const model::PostalAddress& a : c.addresses) {
      if (base::equals_ignore_ascii_case(a.kind, kind)) {
        found = &a;
        break;
      }
    }
    for (const std::string model::PostalAddress::*part :
         {&model::PostalAddress::street, &model::PostalAddress::city, &model::PostalAddress::region,
          &model::PostalAddress::postal_code, &model::PostalAddress::country}) {
      r.push_back(found != nullptr ? found->*part : std::string());
    }
  }
  r.push_back(c.web_page);
  r.push_back(c.im_address);
  r.push_back(c.birthday.value_or(""));
  r.push_back(c.notes);
  r.push_back(categories_field(c.categories));
  return r;
}

void write_record(const CsvRecord& record, std::string& out) {
  if (record.size() == 1 && record[0].empty()) {
    out += "\"\"\r\n";
    return;
  }
  for (size_t i = 0; i < record.size(); ++i) {
    if (i > 0) out += ',';
    out += quote_csv_field(record[i], ',');
  }
  out += "\r\n";
}

}  // namespace

const std::vector<std::string_view>& contact_csv_header() {
  static const std::vector<std::string_view> header = [] {
    std::vector<std::string_view> h = {"First Name", "Middle Name", "Last Name", "Title",
                                       "Suffix",     "File As",     "Company",   "Department",
                                       "Job Title",  "Email",       "Email 2",   "Email 3"};
    for (const PhoneColumn& column : kPhoneColumns) h.push_back(column.header);
    const std::string_view addresses[] = {"Business Street",
                                          "Business City",
                                          "Business State/Region",
                                          "Business Postal Code",
                                          "Business Country",
                                          "Home Street",
                                          "Home City",
                                          "Home State/Region",
                                          "Home Postal Code",
                                          "Home Country",
                                          "Other Street",
                                          "Other City",
                                          "Other State/Region",
                                          "Other Postal Code",
                                          "Other Country"};
    h.insert(h.end(), std::begin(addresses), std::end(addresses));
    for (const std::string_view last :
         {"Web Page", "IM Address", "Birthday", "Notes", "Categories"}) {
      h.push_back(last);
    }
    return h;
  }();
  return header;
}

std::string quote_csv_field(std::string_view field, char separator) {
  const bool quote = field.find(separator) != std::string_view::npos ||
                     field.find_first_of("\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) return std::string(field);
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string export_contacts_csv(const std::vector<model::Contact>& contacts) {
  std::string out;
  const auto& header = contact_csv_header();
  write_record(CsvRecord(header.begin(), header.end()), out);
  for (const model::Contact& contact : contacts) write_record(contact_record(contact), out);
  return out;
}

char sniff_csv_separator(std::string_view text) {
  bool quoted = false;
  size_t commas = 0, semicolons = 0, tabs = 0;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '\r' || c == '\n')) {
      break;
    } else if (!quoted) {
      commas += c == ',';
      semicolons += c == ';';
      tabs += c == '\t';
    }
  }
  if (tabs > commas && tabs > semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

std::vector<CsvRecord> parse_csv_records(std::string_view text, char separator) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  size_t chars = 0;
  bool opened_by_quote = false;
  bool in_quotes = false;
  const auto append = [&](std::string_view character) {
    if (chars >= kMaxCsvFieldChars) return;
    field += character;
    ++chars;
  };
  const auto end_field = [&] {
    if (record.size() < kMaxCsvFields) record.push_back(std::move(field));
    field.clear();
    chars = 0;
    opened_by_quote = false;
  };
  // Returns false once the record limit is reached.
  const auto end_record = [&] {
    const bool was_quoted = opened_by_quote;
    end_field();
    const bool blank = record.size() == 1 && record[0].empty() && !was_quoted;
    if (!blank) records.push_back(std::move(record));
    record.clear();
    return records.size() < kMaxCsvRecords;
  };
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t c = base::decode_utf8(text, i);
    const std::string_view character = text.substr(start, i - start);
    if (in_quotes) {
      if (c == '"') {
        if (i < text.size() && text[i] == '"') {
          append("\"");
          ++i;
        } else {
          in_quotes = false;
        }
      } else {
        append(character);
      }
      continue;
    }
    if (c == '"' && chars == 0 && !opened_by_quote && field.empty()) {
      in_quotes = true;
      opened_by_quote = true;
    } else if (c == static_cast<char32_t>(static_cast<unsigned char>(separator))) {
      end_field();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      if (!end_record()) return records;
    } else {
      append(character);
    }
  }
  if (!field.empty() || !record.empty() || opened_by_quote) {
    if (records.size() < kMaxCsvRecords) end_record();
  }
  return records;
}

std::expected<std::vector<CsvRecord>, FormatError> read_csv_records(std::string_view bytes) {
  if (bytes.size() > kCsvLimit)
    return std::unexpected(too_large_error("csv", bytes.size(), kCsvLimit));
  const std::string text = decode_text_bytes(bytes);
  return parse_csv_records(text, sniff_csv_separator(text));
}

}  // namespace qm::formats
