#pragma once

// The rich-text document: the body of a message being composed, of a stored
// signature and of a building block, and the result of converting HTML. A copy is
// deep; equality compares every field (absent optionals equal only absent ones,
// floats as numbers).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/color.h"

namespace qm::model {

// Character style of a text run. An absent field is not set by this style: the run
// inherits it from the document's base style and then from the renderer.
struct TextStyle {
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strike;
  std::optional<bool> superscript;
  std::optional<bool> subscript;
  std::optional<bool> monospace;
  std::optional<std::string> font_family;  // a CSS font-family list
  std::optional<float> size_pt;
  std::optional<Color> color;
  std::optional<Color> highlight;  // background behind the text

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class Align { Start, Center, End, Justify };

// Style of a paragraph-like block. Lengths are CSS pixels.
struct ParaStyle {
  Align align = Align::Start;
  float indent_px = 0;
  float space_before_px = 0;
  float space_after_px = 0;
  std::optional<float> line_height;  // a multiple of the normal line height
  std::optional<Color> background;

  friend bool operator==(const ParaStyle&, const ParaStyle&) = default;
};

struct BulletList {
  friend bool operator==(const BulletList&, const BulletList&) = default;
};
struct NumberedList {
  uint32_t start = 1;  // the number of the first item

  friend bool operator==(const NumberedList&, const NumberedList&) = default;
};

struct ListKind : std::variant<BulletList, NumberedList> {
  using Bullet = BulletList;
  using Numbered = NumberedList;
  using variant::variant;
};

struct Inline;

struct TextInline {
  std::string text;
  TextStyle style;

  friend bool operator==(const TextInline&, const TextInline&) = default;
};

// A hyperlink around its child inlines, which may hold links themselves.
struct LinkInline {
  std::string href;
  std::vector<Inline> children;

  friend bool operator==(const LinkInline&, const LinkInline&);
};

// A line break inside a paragraph or heading.
struct LineBreakInline {
  friend bool operator==(const LineBreakInline&, const LineBreakInline&) = default;
};

// A picture; an absent size means the natural size.
struct ImageInline {
  std::string src;  // "cid:<content id>" for a picture inside a message being composed
  std::string alt;
  std::optional<float> width;
  std::optional<float> height;

  friend bool operator==(const ImageInline&, const ImageInline&) = default;
};

struct Inline : std::variant<TextInline, LinkInline, LineBreakInline, ImageInline> {
  using Text = TextInline;
  using Link = LinkInline;
  using LineBreak = LineBreakInline;
  using Image = ImageInline;
  using variant::variant;
};

struct Block;
struct TableCell;

struct ParagraphBlock {
  ParaStyle style;
  std::vector<Inline> inlines;

  friend bool operator==(const ParagraphBlock&, const ParagraphBlock&) = default;
};

// Level 1 to 6 in documents the editor makes; a stored document may hold 0 to 255.
struct HeadingBlock {
  uint8_t level = 1;
  ParaStyle style;
  std::vector<Inline> inlines;

  friend bool operator==(const HeadingBlock&, const HeadingBlock&) = default;
};

// Each item is a list of blocks, nested lists included.
struct ListBlock {
  ListKind kind;
  std::vector<std::vector<Block>> items;

  friend bool operator==(const ListBlock&, const ListBlock&);
};

struct QuoteBlock {
  std::vector<Block> blocks;

  friend bool operator==(const QuoteBlock&, const QuoteBlock&);
};

// Preformatted text; line feeds separate its lines.
struct PreBlock {
  std::string text;

  friend bool operator==(const PreBlock&, const PreBlock&) = default;
};

// Rows need not have the same number of cells.
struct TableBlock {
  std::vector<std::vector<TableCell>> rows;
  bool border = false;
  std::optional<float> width_px;

  friend bool operator==(const TableBlock&, const TableBlock&);
};

// A horizontal rule.
struct RuleBlock {
  friend bool operator==(const RuleBlock&, const RuleBlock&) = default;
};

// A box of blocks under one paragraph style.
struct ContainerBlock {
  ParaStyle style;
  std::vector<Block> blocks;

  friend bool operator==(const ContainerBlock&, const ContainerBlock&);
};

struct Block : std::variant<ParagraphBlock, HeadingBlock, ListBlock, QuoteBlock, PreBlock,
                            TableBlock, RuleBlock, ContainerBlock> {
  using Paragraph = ParagraphBlock;
  using Heading = HeadingBlock;
  using List = ListBlock;
  using Quote = QuoteBlock;
  using Pre = PreBlock;
  using Table = TableBlock;
  using Rule = RuleBlock;
  using Container = ContainerBlock;
  using variant::variant;
};

struct TableCell {
  std::vector<Block> blocks;
  uint32_t colspan = 1;
  uint32_t rowspan = 1;
  std::optional<Color> background;
  std::optional<float> width_px;

  friend bool operator==(const TableCell&, const TableCell&);
};

// A whole document. Every run's style overrides `base` field by field.
struct Doc {
  std::vector<Block> blocks;
  TextStyle base;
  std::optional<Color> background;

  friend bool operator==(const Doc&, const Doc&) = default;
};

}  // namespace qm::model
