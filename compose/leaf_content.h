#pragma once

// The text of one leaf block in flat form: atoms (characters, line breaks, pictures),
// each pointing into a table of run styles. The editor reads a leaf into this form,
// changes atoms and writes it back as inlines; a DocPosition offset counts atoms.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/doc.h"

namespace qm::compose {

// Links nested deeper than this are not kept as links (their content stays, unlinked).
inline constexpr unsigned kMaxLinkDepth = 64;

enum class LeafKind { Paragraph, Heading, Pre, Rule };

// Character formatting and the link target of the content it styles.
struct RunStyle {
  model::TextStyle style;
  std::optional<std::string> link;

  friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

struct LeafAtom {
  enum class Kind : uint8_t { Char, LineBreak, Image };
  Kind kind = Kind::Char;
  char32_t ch = 0;     // Char only
  uint32_t style = 0;  // index into the leaf's styles; out of range reads as the empty style
  uint32_t image = 0;  // Image only: index into the leaf's images

  static LeafAtom character(char32_t c, uint32_t style) { return {Kind::Char, c, style, 0}; }
  static LeafAtom line_break(uint32_t style) { return {Kind::LineBreak, 0, style, 0}; }
  static LeafAtom picture(uint32_t image, uint32_t style) { return {Kind::Image, 0, style, image}; }
};

struct LeafContent {
  LeafKind kind = LeafKind::Paragraph;
  std::vector<RunStyle> styles;  // in order of first use; never shrinks
  std::vector<LeafAtom> atoms;
  std::vector<model::ImageInline> images;  // the pictures that Image atoms point to
};

// The run style of an atom (the empty one for an index outside the table).
const RunStyle& atom_style(const LeafContent& leaf, const LeafAtom& atom);
// The picture of an Image atom.
const model::ImageInline& atom_image(const LeafContent& leaf, const LeafAtom& atom);
// Appends a picture atom.
void push_image_atom(LeafContent& leaf, const model::ImageInline& image, uint32_t style);

// Calls `visit` on every inline that is not a link, at any depth, in reading order; the
// walk keeps its own stack, since the nesting is outside input.
void for_each_leaf_inline(const std::vector<model::Inline>& inlines,
                          const std::function<void(const model::Inline&)>& visit);

// Appends the atoms of the inlines. Content inside more than kMaxLinkDepth links is kept
// with the run style of the innermost link that is kept.
void flatten_inlines(LeafContent& leaf, const std::vector<model::Inline>& inlines,
                     const std::optional<std::string>& link, unsigned depth);
LeafContent leaf_from_inlines(const std::vector<model::Inline>& inlines);
// A preformatted text: one empty run style; a line feed becomes a line break.
LeafContent leaf_from_pre_text(std::string_view text);

void push_char_atoms(std::vector<LeafAtom>& atoms, std::string_view text, uint32_t style);
void push_pre_atoms(std::vector<LeafAtom>& atoms, std::string_view text, uint32_t style);
std::vector<LeafAtom> char_atoms(std::string_view text, uint32_t style);

// The index of an equal run style, appending it when there is none.
uint32_t intern_run_style(LeafContent& leaf, const RunStyle& style);

// Applies `change` to the run style of every atom in [from, to) (clamped), changing and
// interning each distinct old style once.
void restyle_atoms(LeafContent& leaf, uint64_t from, uint64_t to,
                   const std::function<void(RunStyle&)>& change);

// Inserts copies of all atoms of `other` at `offset` (clamped), mapping their styles;
// returns their number.
uint64_t insert_leaf_atoms(LeafContent& leaf, uint64_t offset, const LeafContent& other);

// One character per atom: a line feed for a line break, U+FFFC for a picture, so that a
// character offset is an atom offset.
std::u32string search_text_of_atoms(const std::vector<LeafAtom>& atoms);
// The plain text of the atoms: a line feed for a line break, a picture's alternative text.
std::string atoms_text(const LeafContent& leaf);

// The inlines that store the atoms in a paragraph or heading: equal neighbouring runs
// joined, each stretch of one link target made one Link at the outer level.
std::vector<model::Inline> inlines_from_atoms(const LeafContent& leaf);

}  // namespace qm::compose
