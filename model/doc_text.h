#pragma once

// Conversions between rich-text documents and plain text.

#include <string>
#include <string_view>
#include <vector>

#include "model/doc.h"

namespace qm::model {

// Blocks and inlines nested deeper than this add no text.
inline constexpr unsigned kMaxDocTextDepth = 64;
// A horizontal rule's line: this many "-".
inline constexpr size_t kRuleLineLength = 30;

// The document's lines joined with line feeds (none after the last).
std::string doc_plain_text(const Doc& doc);

// The same for a list of blocks taken as a document.
std::string blocks_plain_text(const std::vector<Block>& blocks);

// Appends the lines of the blocks at nesting depth `depth`: paragraphs split at their
// line breaks, list items behind their markers ("1. ", "• ") with later lines indented,
// table rows as tab-separated cells, a rule as dashes; quotes and containers unmarked.
void doc_text_lines(const std::vector<Block>& blocks, unsigned depth,
                    std::vector<std::string>& lines);

// Appends the text of the inlines: runs, link texts (or the address of a link without
// text), line feeds for line breaks and the alternative text of images.
void inline_text(const std::vector<Inline>& inlines, unsigned depth, std::string& out);

// The document on one line: its lines trimmed, empty ones dropped, joined with blanks.
std::string doc_single_line_text(const Doc& doc);

// One plain paragraph per line (LF, CR LF or CR); a final line end adds none.
Doc doc_from_plain_text(std::string_view text);

// A paragraph of the default style holding the text as one unstyled run (no run for
// the empty text).
Block paragraph_from_text(std::string_view text);

// One table row: a plain cell per separated piece, each trimmed.
std::vector<TableCell> table_row_from_text(std::string_view text, char32_t separator);

}  // namespace qm::model
