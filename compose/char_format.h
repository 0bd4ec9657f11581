#pragma once

// Character formatting of the selected text.

#include <functional>

#include "compose/compose_window.h"

namespace qm::compose {

// An edit of one character style.
using TextChange = std::function<void(model::TextStyle&)>;

// Applies the change to the style of every atom of every selected range (the main one
// first, then the extra ranges) in paragraphs and headings; preformatted blocks and rules
// keep theirs. Each distinct style of a leaf is changed once.
void restyle_selection(ComposeWindow& window, const TextChange& change);

}  // namespace qm::compose
