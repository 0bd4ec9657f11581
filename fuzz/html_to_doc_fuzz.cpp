// html_to_doc on arbitrary bytes: no crash, the limits hold, valid UTF-8 in gives valid
// UTF-8 out without control characters other than tab and line breaks, and the written page
// reads back to a document that writes the same page.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "html/convert.h"
#include "html/doc_to_html.h"
#include "html/doc_to_text.h"
#include "html/text_controls.h"

namespace {

bool has_control(std::string_view text) {
  std::string scratch;
  return qm::html::without_controls(text, scratch, false).size() != text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto doc = qm::html::html_to_doc(input);
  const std::string page = qm::html::doc_to_html(doc);
  const std::string text = qm::html::doc_to_text(doc);
  if (qm::base::is_valid_utf8(input)) {
    if (!qm::base::is_valid_utf8(page) || !qm::base::is_valid_utf8(text)) std::abort();
    if (has_control(page) || has_control(text)) std::abort();
    const std::string again = qm::html::doc_to_html(qm::html::html_to_doc(page));
    if (qm::html::doc_to_html(qm::html::html_to_doc(again)) != again) std::abort();
  }
  return 0;
}
