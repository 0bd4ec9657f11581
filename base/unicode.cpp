#include "base/unicode.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "base/ascii.h"
#include "base/utf8.h"

namespace qm::base {

namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lower_ascii_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char upper_ascii_char(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

struct CaseMapCloser {
  void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// One case map per thread: opening one per call would cost more than most mappings.
UCaseMap* root_case_map() {
  thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* m = ucasemap_open("", 0, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU case map unavailable");
    return std::unique_ptr<UCaseMap, CaseMapCloser>(m);
  }();
  return map.get();
}

using CaseMapFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t,
                                    UErrorCode*);

std::string icu_case_map(std::string_view valid, CaseMapFunction map_text) {
  UCaseMap* map = root_case_map();
  // Case mapping grows a text by at most a factor of three (U+0130 takes 2 bytes and
  // lower-cases to 3; U+0390 takes 2 and upper-cases to 6); start with a little room and
  // retry with the exact size if needed.
  std::string out(valid.size() + valid.size() / 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = map_text(map, out.data(), static_cast<int32_t>(out.size()), valid.data(),
                               static_cast<int32_t>(valid.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n), '\0');
      continue;
    }
    if (U_FAILURE(status)) throw std::runtime_error("ICU case mapping failed");
    out.resize(static_cast<size_t>(n));
    return out;
  }
  throw std::runtime_error("ICU case mapping did not fit");
}

std::string map_case(std::string_view text, CaseMapFunction map_text) {
  if (text.size() > static_cast<size_t>(INT32_MAX / 3)) {
    throw std::length_error("text too long for case mapping");
  }
  if (!is_valid_utf8(text)) return icu_case_map(to_valid_utf8(text), map_text);
  return icu_case_map(text, map_text);
}

using CaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

char32_t map_one_char(char32_t c, CaseMapping mapping) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return c;
  UChar source[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, static_cast<UChar32>(c));
  UChar mapped[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = mapping(mapped, 8, source, length, "", &status);
  if (U_FAILURE(status) || n <= 0 || n > 2) return c;
  int32_t i = 0;
  UChar32 result = 0;
  U16_NEXT_UNSAFE(mapped, i, result);
  return i == n ? static_cast<char32_t>(result) : c;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Opening may set a warning such as U_AMBIGUOUS_ALIAS_WARNING; only failures count.
ConverterPtr open_converter(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
  const std::string terminated(name);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* c = ucnv_open(terminated.c_str(), &status);
  if (U_FAILURE(status)) {
    if (c != nullptr) ucnv_close(c);
    return nullptr;
  }
  return ConverterPtr(c);
}

// Every bad or unmapped sequence becomes U+FFFD (ICU's own substitution writes U+001A for
// single bytes of some code pages).
void substitute_replacement_char(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                 UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close and clone need no output
  const UChar replacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

std::string utf16_to_utf8(const std::u16string& units) {
  std::string out;
  out.reserve(units.size() * 3 / 2);
  size_t i = 0;
  while (i < units.size()) {
    char32_t c = units[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < units.size() && units[i] >= 0xDC00 &&
        units[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i++] - 0xDC00);
    }
    append_utf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

}  // namespace

std::optional<std::string> decode_with_converter(std::string_view converter_name,
                                                 std::string_view bytes) {
  ConverterPtr converter = open_converter(converter_name);
  if (!converter) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter.get(), substitute_replacement_char, nullptr, nullptr, nullptr,
                      &status);
  if (U_FAILURE(status)) return std::nullopt;
  // Convert in slices so that any input length fits ICU's 32-bit counts.
  std::u16string units;
  units.reserve(bytes.size());
  char16_t buffer[8192];
  const char* source = bytes.data();
  const char* const source_end = bytes.data() + bytes.size();
  for (;;) {
    UChar* target = reinterpret_cast<UChar*>(buffer);
    status = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, reinterpret_cast<UChar*>(buffer + std::size(buffer)),
                   &source, source_end, nullptr, /*flush=*/true, &status);
    units.append(buffer, static_cast<size_t>(reinterpret_cast<char16_t*>(target) - buffer));
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status)) return std::nullopt;
    break;
  }
  return utf16_to_utf8(units);
}

bool converter_exists(std::string_view converter_name) {
  return open_converter(converter_name) != nullptr;
}

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) return ascii_lower(text);
  return map_case(text, ucasemap_utf8ToLower);
}

std::string to_upper(std::string_view text) {
  if (is_ascii(text)) return ascii_upper(text);
  return map_case(text, ucasemap_utf8ToUpper);
}

char32_t lower_char(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(lower_ascii_char(static_cast<char>(c)));
  return map_one_char(c, u_strToLower);
}

char32_t upper_char(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(upper_ascii_char(static_cast<char>(c)));
  return map_one_char(c, u_strToUpper);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_ascii_char(c);
  return out;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii_char(c);
  return out;
}

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower_ascii_char(x) == lower_ascii_char(y);
         });
}

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2000:
    case 0x2001:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

std::string_view trim_start_white_space(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    if (!is_white_space(decode_utf8(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string_view trim_end_white_space(std::string_view text) {
  size_t end = text.size();
  while (end > 0) {
    // White space is at most three bytes long; find the scalar that ends at `end`.
    size_t start = end - 1;
    while (start > 0 && end - start < 3 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    size_t pos = start;
    const char32_t c = decode_utf8(text, pos);
    if (pos != end || !is_white_space(c)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
  return trim_end_white_space(trim_start_white_space(text));
}

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_uppercase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool is_lowercase(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool is_numeric(char32_t c) {
  if (c < 0x80) return is_ascii_digit(c);
  const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_alphanumeric(char32_t c) {
  return is_alphabetic(c) || is_numeric(c);
}

bool is_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

size_t white_space_at(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  size_t next = i;
  return is_white_space(decode_utf8(s, next)) ? next - i : 0;
}

std::string remove_white_space(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (const size_t n = white_space_at(s, i)) {
      i += n;
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string remove_controls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    if (!is_control(decode_utf8(s, i))) out.append(s, start, i - start);
  }
  return out;
}

bool starts_with_ignore_ascii_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equals_ignore_ascii_case(s.substr(0, prefix.size()), prefix);
}

}  // namespace qm::base
