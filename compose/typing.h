#pragma once

// Typing text at the caret and breaking blocks apart (Enter). None records undo steps.

#include <optional>
#include <string>
#include <string_view>

#include "compose/compose_window.h"

namespace qm::compose {

inline constexpr size_t kMaxTypedChars = 4'194'304;
inline constexpr size_t kMaxPrefaceChars = 128;

// CR LF and CR made LF, control characters other than tab and LF dropped, cut to
// kMaxTypedChars characters.
std::string clean_typed_text(std::string_view text);

// Inserts text without line feeds at the position, in the given style or else the style
// of the character before it (after it at the start); text inside a link joins the link.
// On a rule the text goes into a new paragraph after it. Returns the position after the
// text; a path that names no leaf drops the text.
DocPosition insert_text_at(BlockList& blocks, const DocPosition& position, std::string_view text,
                           const std::optional<model::TextStyle>& style);

// Enter: breaks the leaf at the position and returns the start of the second part. A
// preformatted block gets a line break instead. With `split_items` the break in a list
// item starts a new item, and an empty item that is its item's only block moves one
// level out (out of the list at the top level).
DocPosition split_block(BlockList& blocks, const DocPosition& position, bool split_items);

// Replaces the selection by the text; each line feed acts as Enter. The pending style, if
// any, styles all of the text and is used up.
void insert_text(ComposeWindow& window, std::string_view text);

// insert_text, and in a reply or forward with a preface, text typed inside the quoted
// original is preceded by the marker "[label] " (bold and italic unless the message is
// plain text), once per comment.
void type_text(ComposeWindow& window, std::string_view text);

}  // namespace qm::compose
