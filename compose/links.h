#pragma once

// Links of the compose body: each atom carries its link target in its run style, and
// writing a leaf back wraps each stretch of one target into one link.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "compose/compose_window.h"

namespace qm::compose {

// The target of the atom before the caret (the first atom at the start of a leaf).
std::optional<std::string> link_at_cursor(const ComposeWindow& window);

// The run [start, end) of atoms around atom i (clamped) whose target is `target`.
std::pair<uint64_t, uint64_t> link_extent(const LeafContent& leaf, uint64_t i,
                                          const std::optional<std::string>& target);

// Sets (or, without a target, removes) the link of the selected text of paragraphs and
// headings; marks the window dirty.
void set_selection_link(ComposeWindow& window, const std::optional<std::string>& target);

// At a collapsed caret: inserts the text (the target when there is no text) as a link, or
// without a target removes the link around the caret. Over a selection: replaces it by
// the text when that differs, then links (or unlinks) it.
void insert_link(ComposeWindow& window, const std::optional<std::string>& target,
                 const std::optional<std::string>& text);

}  // namespace qm::compose
