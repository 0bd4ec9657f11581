// Each decoder on arbitrary bytes: no crash, text results are valid UTF-8, and what the
// encoders write decodes back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "mime/charset.h"
#include "mime/encoded_words.h"
#include "mime/text_part.h"
#include "mime/transfer_encoding.h"

namespace {

void require_utf8(const std::string& text) {
  if (!qm::base::is_valid_utf8(text)) std::abort();
}

std::string with_crlf(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mime;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // The first line is a charset label for the charset decoders.
  const size_t lf = in.find('\n');
  const std::string_view label = in.substr(0, lf == std::string_view::npos ? 0 : lf);
  const std::string_view body = lf == std::string_view::npos ? in : in.substr(lf + 1);

  decode_base64(in);
  decode_quoted_printable(in);
  decode_uuencode(in);
  normalize_transfer_encoding(in);
  require_utf8(decode_charset(body, label));
  require_utf8(decode_utf7(in));
  require_utf8(decode_utf8_or_windows1252(in));

  if (qm::base::is_valid_utf8(in)) {
    require_utf8(decode_header_text(in));
    require_utf8(decode_flowed(in, true));
    require_utf8(decode_flowed(in, false));
    // A UTF-8 byte-order mark that starts an encoded word is dropped by design.
    if (in.find("\xEF\xBB\xBF") == std::string_view::npos) {
      if (decode_header_text(encode_header_text(in)) != in) std::abort();
      if (decode_header_text(encode_as_encoded_words(in, size % 80)) != in) std::abort();
    }
  }
  if (decode_base64(encode_base64_lines(in)) != in) std::abort();
  if (decode_uuencode(encode_uuencode(in, label)) != in) std::abort();
  if (decode_quoted_printable(encode_quoted_printable(in)) != with_crlf(in)) {
    // Quoted-printable writes every LF and CR LF as CR LF; nothing else may change.
    std::abort();
  }
  return 0;
}
