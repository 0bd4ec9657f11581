#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "model/doc.h"

namespace qm::html {

// Only this much of an input text is converted; the rest is ignored.
inline constexpr size_t kMaxInputBytes = 16 * 1024 * 1024;

// The input prepared for conversion: at most 16 MiB, cut at a character boundary, with CR LF
// and lone CR turned into LF. Borrows the input when nothing needs changing.
class PreparedText {
 public:
  explicit PreparedText(std::string_view input);
  std::string_view view() const { return owned_.empty() ? borrowed_ : std::string_view(owned_); }

 private:
  std::string_view borrowed_;
  std::string owned_;
};

PreparedText normalize_input_text(std::string_view input);

// An HTML text (a message body, a signature, pasted HTML) as a rich-text document.
// Never fails; hostile input is bounded by fixed limits.
model::Doc html_to_doc(std::string_view html);

// The plain text of an HTML text, by way of its document.
std::string html_to_text(std::string_view html);

// Plain text as HTML paragraphs with links for web and mail addresses.
std::string text_to_html(std::string_view text);

}  // namespace qm::html
