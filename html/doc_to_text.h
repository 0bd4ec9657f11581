#pragma once

#include <string>
#include <vector>

#include "model/doc.h"

namespace qm::html {

// The document as plain text: paragraphs and headings on their lines with a blank line
// where a paragraph has 8 px or more of spacing, list items behind "• " or "1. " markers
// with later lines indented, table rows as tab-separated cells (or one line per cell line
// when a cell holds several), rules as 30 "-", link and image addresses left out. No line
// ends with white space, at most one empty line stands between lines of text, and there
// is no final line feed. Never fails; work is linear in the size of the document.
std::string doc_to_text(const model::Doc& doc);

// Appends the plain text of inlines: runs (no-break spaces as spaces), line feeds for line
// breaks, alternative texts of images, link texts.
void inline_plain_text(const std::vector<model::Inline>& inlines, unsigned depth, std::string& out);

}  // namespace qm::html
