#include "formats/text/file_names.h"

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::formats {

std::string sanitize_file_name(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = base::decode_utf8(text, i);
    const bool bad = base::is_control(c) || c == '"' || c == '*' || c == '/' || c == ':' ||
                     c == '<' || c == '>' || c == '?' || c == '\\' || c == '|';
    if (bad) {
      out += '_';
    } else {
      out.append(text, start, i - start);
    }
  }
  return out;
}

}  // namespace qm::formats
