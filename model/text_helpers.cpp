#include "model/text_helpers.h"

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {

bool contains_ignore_case(std::string_view haystack, std::string_view needle) {
  const std::string_view trimmed = base::trim_white_space(needle);
  if (trimmed.empty()) return false;
  return base::to_lower(haystack).find(base::to_lower(trimmed)) != std::string::npos;
}

std::string collapse_whitespace(std::string_view text, size_t limit) {
  std::string out;
  size_t written = 0;
  bool gap = false;  // white space seen since the last character written
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    if (base::is_white_space(c)) {
      gap = written > 0;
      continue;
    }
    if (gap) {
      // The blank only goes in when the character after it fits too.
      if (written + 1 >= limit) break;
      out += ' ';
      ++written;
      gap = false;
    }
    if (written >= limit) break;
    base::append_utf8(out, c);
    ++written;
  }
  return out;
}

std::string take_printable_chars(std::string_view text, size_t count) {
  std::string out;
  size_t taken = 0;
  for (size_t pos = 0; pos < text.size() && taken < count;) {
    const char32_t c = base::decode_utf8(text, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;
    base::append_utf8(out, c);
    ++taken;
  }
  return out;
}

std::vector<std::string> address_texts(const std::vector<mime::Mailbox>& addresses) {
  std::vector<std::string> out;
  out.reserve(addresses.size());
  for (const mime::Mailbox& a : addresses) {
    if (a.name)
      out.push_back(*a.name + " <" + a.addr + ">");
    else
      out.push_back(a.addr);
  }
  return out;
}

}  // namespace qm::model
