#pragma once

// The plain-text body of an outgoing message with the window's list formats: the text of
// the body as model::doc_plain_text writes it, with the marker of each item of a list
// that has a format replaced by the item's label.

#include <string>

#include "compose/compose_window.h"

namespace qm::compose {

// Only the first lines of list items get labels: a paragraph line that happens to begin
// like a marker keeps its text.
std::string compose_body_text(const ComposeWindow& window);

}  // namespace qm::compose
