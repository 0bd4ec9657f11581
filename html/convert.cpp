#include "html/convert.h"

#include <algorithm>

#include "html/computed_style.h"
#include "html/convert_body.h"
#include "html/doc_to_text.h"
#include "html/html_tree.h"
#include "html/text_to_html.h"

namespace qm::html {

PreparedText::PreparedText(std::string_view input) {
  size_t length = std::min(input.size(), kMaxInputBytes);
  while (length < input.size() && length > 0 &&
         (static_cast<unsigned char>(input[length]) & 0xC0) == 0x80) {
    --length;
  }
  borrowed_ = input.substr(0, length);
  if (borrowed_.find('\r') == std::string_view::npos) return;
  owned_.reserve(borrowed_.size());
  for (size_t i = 0; i < borrowed_.size(); ++i) {
    if (borrowed_[i] == '\r') {
      owned_ += '\n';
      if (i + 1 < borrowed_.size() && borrowed_[i + 1] == '\n') ++i;
    } else {
      owned_ += borrowed_[i];
    }
  }
}

PreparedText normalize_input_text(std::string_view input) {
  return PreparedText(input);
}

model::Doc html_to_doc(std::string_view html) {
  const PreparedText prepared = normalize_input_text(html);
  const HtmlDom tree = build_html_dom(prepared.view());
  return convert_dom(tree, StyleMemo{}.capacity);
}

std::string html_to_text(std::string_view html) {
  const PreparedText prepared = normalize_input_text(html);
  const HtmlDom tree = build_html_dom(prepared.view());
  return doc_to_text(convert_dom(tree, StyleMemo{}.capacity, true));
}

std::string text_to_html(std::string_view text) {
  const PreparedText prepared = normalize_input_text(text);
  return write_text_as_html(prepared.view());
}

}  // namespace qm::html
