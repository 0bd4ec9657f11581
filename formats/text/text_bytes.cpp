#include "formats/text/text_bytes.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/charset.h"

namespace qm::formats {

std::string decode_text_bytes(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return base::to_valid_utf8(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) {
    return base::decode_with_converter("UTF-16LE", bytes.substr(2)).value_or(std::string());
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return base::decode_with_converter("UTF-16BE", bytes.substr(2)).value_or(std::string());
  }
  return mime::decode_utf8_or_windows1252(bytes);
}

std::string decode_quoted_printable_bytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '=') {
      out += c;
    } else if (i + 2 < bytes.size() && base::is_ascii_hex_digit(bytes[i + 1]) &&
               base::is_ascii_hex_digit(bytes[i + 2])) {
      out += static_cast<char>(base::hex_digit_value(bytes[i + 1]) * 16 +
                               base::hex_digit_value(bytes[i + 2]));
      i += 2;
    } else if (i + 1 == bytes.size()) {
      // A final "=" is a soft line break with nothing after it.
    } else {
      out += c;
    }
  }
  return out;
}

std::string take_chars(std::string_view text, size_t count) {
  return std::string(base::truncate_scalars(text, count));
}

}  // namespace qm::formats
