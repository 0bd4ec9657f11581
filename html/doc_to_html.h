#pragma once

#include <string>

#include "model/doc.h"

namespace qm::html {

// Blocks and links nested deeper than this are left out of the HTML and text forms.
inline constexpr unsigned kMaxWriterDepth = 512;

// The document as one complete HTML page in UTF-8: every paragraph states its margins,
// every run states what it is not (a run whose bold flag is false says so), and nothing
// depends on a style sheet. Link and image addresses pass the address filters; refused
// links keep their content, refused images vanish. No control character other than tab and
// line breaks is written.
std::string doc_to_html(const model::Doc& doc);

// The declarations of a text style, joined with ";" (possibly empty): family, size, colour,
// highlight, and "normal"/"none"/"baseline" for flags that are false.
std::string text_style_css(const model::TextStyle& style);

}  // namespace qm::html
