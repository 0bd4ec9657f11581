// vCard files: no crash, bounded work; what is read writes and reads back as many cards.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/vcard/vcard_read.h"
#include "formats/vcard/vcard_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const auto contacts = import_vcards(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!contacts) return 0;
  for (const VcardVersion version : {VcardVersion::V3, VcardVersion::V4}) {
    if (parse_vcards(export_vcards(*contacts, version)).size() != contacts->size()) std::abort();
  }
  return 0;
}
