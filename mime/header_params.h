#pragma once

#include <string>
#include <string_view>

#include "mime/message.h"

namespace qm::mime {

// A structured header value such as a Content-Type: its leading value with all white
// space removed, and its parameters in order of first occurrence (names lower case and
// unique, RFC 2231 continuations joined and decoded, encoded words decoded in plain
// "filename" and "name" values). Never fails; at most 256 parameters are read, the up to
// 1000 continuation sections of one counting as one.
struct HeaderParams {
  std::string value;
  Params params;
};

HeaderParams parse_header_params(std::string_view text);

}  // namespace qm::mime
