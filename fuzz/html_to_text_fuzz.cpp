// html_to_text and text_to_html on arbitrary bytes: no crash; for valid UTF-8 the text has
// no trailing white space on its lines, the HTML of a text is valid UTF-8, and neither holds
// a control character other than tab and line breaks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/unicode.h"
#include "base/utf8.h"
#include "html/convert.h"
#include "html/text_controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string text = qm::html::html_to_text(input);
  const std::string html = qm::html::text_to_html(input);
  if (!qm::base::is_valid_utf8(input)) return 0;
  if (!qm::base::is_valid_utf8(text) || !qm::base::is_valid_utf8(html)) std::abort();
  std::string scratch;
  if (qm::html::without_controls(text, scratch, false).size() != text.size()) std::abort();
  if (qm::html::without_controls(html, scratch, false).size() != html.size()) std::abort();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    if (qm::base::trim_end_white_space(line).size() != line.size()) std::abort();
    start = end + 1;
  }
  return 0;
}
