// Contact pictures from outside (vCard photos, stored Base64, command arguments): the
// Base64 text is decoded, sniffed and sized without reading past the bytes; the raw input
// is also sized under each of the three types.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/base64.h"
#include "model/contact_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::model;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  if (const auto bytes = qm::base::base64_decode(input)) {
    if (const auto picture = sniff_picture_type(*bytes)) {
      if (picture->data != *bytes) std::abort();
      (void)picture_dimensions(*picture);
    }
  }
  if (const auto picture = sniff_picture_type(input)) {
    if (picture->data.size() > kMaxPictureBytes) std::abort();
  }
  for (const char* mime : {"image/png", "image/gif", "image/jpeg"})
    (void)picture_dimensions(ContactPicture{mime, std::string(input)});
  return 0;
}
