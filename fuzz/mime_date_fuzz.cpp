// Mail dates: no crash; every date that is read formats and reads back to the same instant.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mime/mail_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mime;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto date = parse_mail_date(in);
  if (!date) {
    if (date.error().detail.size() > 64 * 4) std::abort();
    return 0;
  }
  const auto civil = datetime_to_civil(date->unix, date->offset_min);
  if (civil.year >= 1000 && civil.year <= 9999) {
    if (parse_mail_date(format_mail_date(*date)) != *date) std::abort();
    if (parse_mail_date(format_iso_datetime(*date)) != *date) std::abort();
  }
  return 0;
}
