#include "formats/msg/code_pages.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/charset.h"

namespace qm::formats {

std::string_view encoding_for_code_page(uint32_t code_page) {
  switch (code_page) {
    case 866:
      return "IBM866";
    case 874:
      return "windows-874";
    case 932:
      return "Shift_JIS";
    case 936:
    case 54936:
      return "gb18030";
    case 949:
    case 51949:
      return "EUC-KR";
    case 950:
      return "Big5";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 1250:
      return "windows-1250";
    case 1251:
      return "windows-1251";
    case 1253:
      return "windows-1253";
    case 1254:
      return "windows-1254";
    case 1255:
      return "windows-1255";
    case 1256:
      return "windows-1256";
    case 1257:
      return "windows-1257";
    case 1258:
      return "windows-1258";
    case 10000:
      return "macintosh";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 28592:
      return "ISO-8859-2";
    case 28593:
      return "ISO-8859-3";
    case 28594:
      return "ISO-8859-4";
    case 28595:
      return "ISO-8859-5";
    case 28596:
      return "ISO-8859-6";
    case 28597:
      return "ISO-8859-7";
    case 28598:
      return "ISO-8859-8";
    case 28603:
      return "ISO-8859-13";
    case 28605:
      return "ISO-8859-15";
    case 50220:
    case 50221:
    case 50222:
      return "ISO-2022-JP";
    case 51932:
      return "EUC-JP";
    case 51936:
      return "GBK";
    case 65001:
      return "UTF-8";
    default:
      return "windows-1252";
  }
}

std::string decode_code_page(std::string_view bytes, uint32_t code_page) {
  // ICU's UTF-16 converters read every code unit, so a zero code unit in the middle does
  // not end the text (the WHATWG decoders' byte-order handling is not wanted here either).
  if (code_page == 1200) return base::decode_with_converter("UTF-16LE", bytes).value_or("");
  if (code_page == 1201) return base::decode_with_converter("UTF-16BE", bytes).value_or("");
  if (code_page == 65001) return base::to_valid_utf8(bytes);
  const mime::Encoding* encoding = mime::encoding_for_label(encoding_for_code_page(code_page));
  if (encoding == nullptr) return mime::decode_windows1252(bytes);
  return mime::decode_with_encoding(*encoding, bytes);
}

std::string decode_terminated_text(std::string_view bytes, uint32_t code_page) {
  if (code_page == 1200 || code_page == 1201) {
    size_t end = 0;
    while (end + 1 < bytes.size() && (bytes[end] != '\0' || bytes[end + 1] != '\0')) end += 2;
    return decode_code_page(bytes.substr(0, end), code_page);
  }
  return decode_code_page(bytes.substr(0, bytes.find('\0')), code_page);
}

}  // namespace qm::formats
