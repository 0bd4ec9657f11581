#pragma once

// Putting blocks at the caret, pasting stored fragments and copying the selection as a
// fragment. The callers record the undo step first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compose/compose_window.h"
#include "model/doc.h"

namespace qm::compose {

enum class PasteMode { KeepSource = 0, Merge = 1, TextOnly = 2 };

// Replaces the selection by the blocks, put beside the caret's leaf (splitting it when
// the caret is inside it) and followed by a block of the same list. The caret goes into
// an inserted table's first cell, else to the start of the block after the blocks.
void insert_blocks_at_cursor(ComposeWindow& window, const std::vector<model::Block>& blocks);
void insert_blocks_at_cursor(ComposeWindow& window, const BlockList& blocks);

// Pastes a fragment: as plain text (TextOnly, or Merge of paragraphs and headings only);
// a lone paragraph into the caret's paragraph; several beginning and ending with
// paragraphs merged into the caret's paragraph; anything else as blocks. The pictures
// the fragment carries join the window's inline images (under a new content id where the
// window already uses the id for other bytes).
void paste_blocks(ComposeWindow& window, const Fragment& fragment, PasteMode mode);

// The selection as a fragment: one top-level block per touched leaf, with the window's
// inline pictures that it shows.
Fragment copy_selection_blocks(const ComposeWindow& window);

// Adds the picture to the window's inline images and pastes it at the caret.
void insert_inline_image(ComposeWindow& window, InlineImage part, std::string alt,
                         std::optional<uint32_t> width, std::optional<uint32_t> height);

}  // namespace qm::compose
