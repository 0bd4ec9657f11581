#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "html/html_tree.h"
#include "model/doc.h"

namespace qm::html {

// Children of elements deeper than this are left out.
inline constexpr unsigned kMaxConversionDepth = 320;

// A stored document may nest 127 levels of JSON; a signature's blocks start 6 levels down
// and the deepest leaf (a coloured run inside a link) takes 10 more. Quotes and containers
// take 3 levels each, lists 4 and tables 6 of what is left; beyond it their content is
// kept in place without the surrounding structure.
inline constexpr unsigned kStoredNestingRoom = 127 - 6 - 10;
inline constexpr unsigned kQuoteNesting = 3;
inline constexpr unsigned kContainerNesting = 3;
inline constexpr unsigned kListNesting = 4;
inline constexpr unsigned kTableNesting = 6;

// Limits of tables and links in one document.
inline constexpr size_t kMaxCellsPerRow = 1000;
inline constexpr size_t kMaxLooseCells = 1000;
inline constexpr size_t kMaxTableRows = 10000;
inline constexpr uint32_t kMaxColspan = 1000;
inline constexpr uint32_t kMaxRowspan = 65534;
inline constexpr uint64_t kLinkAddressBudget = 16 * 1024 * 1024;

// Converts the element tree of an HTML body into a rich-text document: text collapsed as a
// browser shows it, without control characters other than tab and line breaks; block
// elements as paragraphs, headings, lists, quotes, preformatted text, tables, rules and
// boxes, with styles from attributes, style elements and style attributes. Scripts, styles,
// frames, forms, media and embedded objects are dropped with their content (a visible form
// control leaves a word break); links and images keep only addresses that the filters
// accept. Never fails.
model::Doc convert_body(const HtmlTree& tree);

// The same with a chosen number of remembered styles; the result never depends on it (for
// tests).
model::Doc convert_body(const HtmlTree& tree, size_t style_memo_capacity);

// convert_body of a tree that borrows its texts. With `plain_text_only` the text runs carry
// no style and pictures no address, which leaves the document's plain text as it is.
model::Doc convert_dom(const HtmlDom& tree, size_t style_memo_capacity,
                       bool plain_text_only = false);

// Leading decimal digits after white space (at most 10, saturating at 2^32 - 1), or nothing
// when there are none.
std::optional<uint32_t> parse_html_unsigned(std::string_view text);

// The words of an alt text joined by single spaces, control characters dropped.
std::string collapse_alt_text(std::string_view text);

}  // namespace qm::html
