#include "mime/charset.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <memory>
#include <unordered_map>

#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/charset_labels.h"

namespace qm::mime {
namespace {

// windows-1252 bytes 0x80–0x9F; the five undefined ones map to their C1 controls.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ISO-8859-16 bytes 0xA0–0xFF (ICU's data has no converter for it).
constexpr std::array<char16_t, 96> kIso885916High = {
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB,
    0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF};

// Informal labels seen in real mail that the WHATWG table lacks, mapped to WHATWG names.
struct Alias {
  std::string_view label;
  std::string_view encoding;
};
constexpr Alias kAliases[] = {
    {"utf_8", "utf-8"},
    {"x-utf8", "utf-8"},
    {"utf-8-sig", "utf-8"},
    {"latin-1", "windows-1252"},
    {"8859-1", "windows-1252"},
    {"iso_8859_1", "windows-1252"},
    {"iso-8859-1:1987", "windows-1252"},
    {"win-1252", "windows-1252"},
    {"windows1252", "windows-1252"},
    {"ms-ansi", "windows-1252"},
    {"win-1250", "windows-1250"},
    {"win-1251", "windows-1251"},
    {"latin-2", "iso-8859-2"},
    {"latin9", "iso-8859-15"},
    {"latin-9", "iso-8859-15"},
    {"cp932", "shift_jis"},
    {"cp936", "gbk"},
    {"ms936", "gbk"},
    {"x-gb2312", "gbk"},
    {"gb2312-80", "gbk"},
    {"uhc", "euc-kr"},
    {"cp949", "euc-kr"},
    {"ms949", "euc-kr"},
    {"euckr", "euc-kr"},
    {"euc_kr", "euc-kr"},
    {"ks_c_5601", "euc-kr"},
    {"cp950", "big5"},
    {"ms950", "big5"},
    {"big-5", "big5"},
    {"big5hkscs", "big5"},
    {"ibm-866", "ibm866"},
    {"koi8r", "koi8-r"},
    {"koi8u", "koi8-u"},
    {"eucjp", "euc-jp"},
    {"euc_jp", "euc-jp"},
    {"utf16", "utf-16le"},
    {"utf16le", "utf-16le"},
    {"utf16be", "utf-16be"},
    {"cp874", "windows-874"},
    {"tis620", "windows-874"},
    {"iso2022jp", "iso-2022-jp"},
    {"iso_2022_jp", "iso-2022-jp"},
};

bool is_ascii_label(std::string_view l) {
  return l == "us" || l == "ascii" || l == "us-ascii" || l == "cp367" || l == "csascii" ||
         l == "iso-ir-6" || l == "iso646-us" || l == "ansi_x3.4-1968" || l == "ansi_x3.4-1986";
}

bool is_utf7_label(std::string_view l) {
  return l == "utf7" || l == "utf-7" || l == "unicode-1-1-utf-7";
}

// A UTF-16 label that does not name a byte order, so a byte-order mark may give one.
bool is_unordered_utf16_label(std::string_view l) {
  return l != "utf-16le" && l != "utf16le";
}

void append_utf16(std::string& out, const char16_t* units, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      base::append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      base::append_utf8(out, u);  // a lone surrogate becomes U+FFFD
    }
  }
}

std::string decode_utf16(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  }
  std::string out;
  out.reserve(bytes.size());
  append_utf16(out, units.data(), units.size());
  if (bytes.size() % 2 != 0) out += "\xEF\xBF\xBD";
  return out;
}

std::string decode_high_table(std::string_view bytes, unsigned char first, const char16_t* table) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < first) {
      base::append_utf8(out, c);  // the C1 controls
    } else {
      base::append_utf8(out, table[c - first]);
    }
  }
  return out;
}

// UTF-7 read leniently: a malformed shift sequence (a "+" before a byte outside the Base64
// alphabet, bits left over at its end) vanishes, while a byte of 0x80 or above, which UTF-7
// never holds, becomes U+FFFD.
void drop_malformed_utf7(const void*, UConverterToUnicodeArgs* args, const char* units,
                         int32_t length, UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;
  *error = U_ZERO_ERROR;
  for (int32_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(units[i]) >= 0x80) {
      const UChar replacement = 0xFFFD;
      ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
      return;
    }
  }
}

constexpr const char* kUtf7Converter = "UTF-7";

// One open converter per ICU name and thread; opening one costs far more than a decode.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (auto& [name, conv] : converters_) ucnv_close(conv);
  }
  UConverter* get(const char* name) {
    auto it = converters_.find(name);
    if (it != converters_.end()) {
      ucnv_reset(it->second);
      return it->second;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(name, &status);
    if (U_FAILURE(status)) return nullptr;  // ambiguous-alias warnings are not failures
    if (std::string_view(name) == kUtf7Converter) {
      ucnv_setToUCallBack(conv, drop_malformed_utf7, nullptr, nullptr, nullptr, &status);
    }
    converters_.emplace(name, conv);
    return conv;
  }

 private:
  std::unordered_map<const char*, UConverter*> converters_;
};

std::string decode_icu(const char* icu_name, std::string_view bytes) {
  thread_local ConverterCache cache;
  UConverter* conv = cache.get(icu_name);
  if (conv == nullptr) return base::to_valid_utf8(bytes);
  std::u16string units(bytes.size() + 16, u'\0');
  const char* src = bytes.data();
  const char* src_end = src + bytes.size();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (;;) {
    UChar* target = reinterpret_cast<UChar*>(units.data());
    UChar* target_end = target + units.size();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(conv, &target, target_end, &src, src_end, nullptr, true, &status);
    const size_t produced = static_cast<size_t>(target - reinterpret_cast<UChar*>(units.data()));
    append_utf16(out, units.data(), produced);
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    break;
  }
  return out;
}

}  // namespace

std::string normalize_charset_label(std::string_view label) {
  std::string_view t = base::trim_white_space(label);
  while (!t.empty() &&
         (t.front() == '\'' || t.front() == '"' || t.back() == '\'' || t.back() == '"')) {
    if (t.front() == '\'' || t.front() == '"') {
      t.remove_prefix(1);
    } else {
      t.remove_suffix(1);
    }
  }
  t = base::trim_white_space(t);
  const size_t star = t.find('*');
  if (star != std::string_view::npos) t = t.substr(0, star);
  return base::ascii_lower(t);
}

const Encoding* encoding_for_label(std::string_view label) {
  const std::string l = normalize_charset_label(label);
  for (const Alias& a : kAliases) {
    if (a.label == l) return &encoding_named(a.encoding);
  }
  const Encoding* e = whatwg_encoding(l);
  if (e == nullptr || e->name == "replacement") return nullptr;
  return e;
}

std::string decode_with_encoding(const Encoding& encoding, std::string_view bytes) {
  const std::string_view name = encoding.name;
  if (name == "utf-8") {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return base::to_valid_utf8(bytes);
  }
  if (name == "utf-16le") {
    if (bytes.starts_with("\xFF\xFE")) bytes.remove_prefix(2);
    return decode_utf16(bytes, false);
  }
  if (name == "utf-16be") {
    if (bytes.starts_with("\xFE\xFF")) bytes.remove_prefix(2);
    return decode_utf16(bytes, true);
  }
  if (name == "windows-1252") return decode_windows1252(bytes);
  if (name == "iso-8859-16") return decode_high_table(bytes, 0xA0, kIso885916High.data());
  if (name == "x-user-defined") {
    std::string out;
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        base::append_utf8(out, 0xF780 + (c - 0x80));
      }
    }
    return out;
  }
  if (encoding.icu_name == nullptr) return base::to_valid_utf8(bytes);
  return decode_icu(encoding.icu_name, bytes);
}

std::string decode_charset(std::string_view bytes, std::string_view label) {
  const std::string l = normalize_charset_label(label);
  if (is_ascii_label(l)) return decode_utf8_or_windows1252(bytes);
  if (is_utf7_label(l)) return decode_utf7(bytes);
  const Encoding* e = encoding_for_label(l);
  if (e == nullptr) return base::to_valid_utf8(bytes);
  // A label that names no byte order lets a big-endian byte-order mark decide.
  if (e->name == "utf-16le" && is_unordered_utf16_label(l) && bytes.starts_with("\xFE\xFF")) {
    return decode_utf16(bytes.substr(2), true);
  }
  return decode_with_encoding(*e, bytes);
}

bool is_stateful_charset(std::string_view label) {
  const std::string l = normalize_charset_label(label);
  if (is_utf7_label(l)) return true;
  const Encoding* e = encoding_for_label(l);
  return e != nullptr && e->name == "iso-2022-jp";
}

std::string decode_windows1252(std::string_view bytes) {
  // Every byte becomes at most three bytes of UTF-8.
  std::string out(bytes.size() * 3, '\0');
  char* o = out.data();
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c >= 0xA0) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      const char16_t u = kWindows1252High[c - 0x80];
      if (u < 0x800) {
        *o++ = static_cast<char>(0xC0 | (u >> 6));
        *o++ = static_cast<char>(0x80 | (u & 0x3F));
      } else {
        *o++ = static_cast<char>(0xE0 | (u >> 12));
        *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (u & 0x3F));
      }
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::string decode_utf8_or_windows1252(std::string_view bytes) {
  if (base::is_valid_utf8(bytes)) return std::string(bytes);
  return decode_windows1252(bytes);
}

std::string decode_utf7(std::string_view bytes) {
  return decode_icu(kUtf7Converter, bytes);
}

}  // namespace qm::mime
