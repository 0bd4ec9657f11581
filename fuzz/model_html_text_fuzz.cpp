// HTML bodies from the network turned into plain text and previews: no crash, valid UTF-8
// in gives valid UTF-8 out, and a preview keeps its limit and never ends in a blank.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "model/html_text.h"
#include "model/mail_item.h"
#include "model/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::model;
  const std::string html =
      qm::base::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));

  const std::string text = html_to_plain_text(html);
  if (!qm::base::is_valid_utf8(text)) std::abort();
  std::string decoded;
  decode_entities(html, decoded);
  if (!qm::base::is_valid_utf8(decoded)) std::abort();

  const std::string preview = preview_text(std::nullopt, html);
  if (qm::base::count_scalars(preview) > kPreviewChars) std::abort();
  if (!preview.empty() && (preview.back() == ' ' || preview.front() == ' ')) std::abort();
  if (collapse_whitespace(preview, kPreviewChars) != preview) std::abort();
  (void)contains_ignore_case(text, html.substr(0, 16));
  return 0;
}
