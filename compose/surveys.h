#pragma once

// Read-only surveys of the body (pictures, text colours, tables), selecting the word at
// the caret, changing the case of the selection, and the compose windows' clipboard
// history.

#include <cstdint>
#include <string>
#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

struct BodyImage {
  std::string src;
  std::string alt;

  friend bool operator==(const BodyImage&, const BodyImage&) = default;
};

// Every picture of the body in document order, those in links included.
std::vector<BodyImage> body_images(const ComposeWindow& window);
// The distinct text colours in order of first use.
std::vector<model::Color> body_text_colors(const ComposeWindow& window);
// One position per table, at the first leaf that stands directly in one of its cells.
std::vector<DocPosition> table_positions(const ComposeWindow& window);

// Selects the letters, digits, apostrophes and hyphens around the caret.
void select_word_at_cursor(ComposeWindow& window);

enum class CaseMode { Sentence = 0, Lower = 1, Upper = 2, Title = 3, Toggle = 4 };
// Rewrites the letters of the selection (the word at the caret when it is collapsed);
// characters whose mapping is several characters stay as they are.
void change_case(ComposeWindow& window, CaseMode mode);

inline constexpr size_t kMaxClipboardEntries = 24;
// Appends the entry, dropping the oldest beyond kMaxClipboardEntries.
void push_clipboard_entry(std::vector<ClipboardEntry>& history, ClipboardEntry entry);

struct ClipboardSummary {
  std::string text;  // white space runs made one blank, at most 300 characters
  uint64_t pictures = 0;

  friend bool operator==(const ClipboardSummary&, const ClipboardSummary&) = default;
};
// The entries newest first.
std::vector<ClipboardSummary> clipboard_item_summaries(const std::vector<ClipboardEntry>& entries);

}  // namespace qm::compose
