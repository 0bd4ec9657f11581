// CSV contact files: no crash, bounded work; records written and read again are the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/csv/csv_contacts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto result = import_contacts_csv(in);
  if (!result) return 0;
  (void)export_contacts_csv(result->contacts);
  const auto records = read_csv_records(in);
  if (!records) return 0;
  std::string text;
  for (const CsvRecord& record : *records) {
    for (size_t i = 0; i < record.size(); ++i) {
      if (i > 0) text += ',';
      text += record.size() == 1 && record[0].empty() ? "\"\"" : quote_csv_field(record[i], ',');
    }
    text += "\r\n";
  }
  if (parse_csv_records(text, ',') != *records) std::abort();
  return 0;
}
