#pragma once

// The body of a compose window: the rich-text document of model/doc.h with block lists
// that undo snapshots share. Every block list is a SharedList, so a snapshot of the body
// costs one reference count and an edit copies only the blocks on its path; comparing a
// body with a snapshot looks only at what differs. The leaf blocks (paragraph, heading,
// preformatted text, rule) and every style are the model's own types. Conversions to and
// from model::Doc are deep and exact.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "compose/shared_list.h"
#include "model/doc.h"

namespace qm::compose {

struct Block;
using BlockList = SharedList<Block>;

// A bulleted or numbered list; each item is a list of blocks.
struct ListBlock {
  model::ListKind kind;
  std::vector<BlockList> items;

  friend bool operator==(const ListBlock&, const ListBlock&);
};

struct QuoteBlock {
  BlockList blocks;

  friend bool operator==(const QuoteBlock&, const QuoteBlock&);
};

struct TableCell {
  BlockList blocks;
  uint32_t colspan = 1;
  uint32_t rowspan = 1;
  std::optional<model::Color> background;
  std::optional<float> width_px;

  friend bool operator==(const TableCell&, const TableCell&);
};

// Rows need not have the same number of cells.
struct TableBlock {
  std::vector<std::vector<TableCell>> rows;
  bool border = false;
  std::optional<float> width_px;

  friend bool operator==(const TableBlock&, const TableBlock&);
};

struct ContainerBlock {
  model::ParaStyle style;
  BlockList blocks;

  friend bool operator==(const ContainerBlock&, const ContainerBlock&);
};

// The alternatives in the model's order.
struct Block : std::variant<model::ParagraphBlock, model::HeadingBlock, ListBlock, QuoteBlock,
                            model::PreBlock, TableBlock, model::RuleBlock, ContainerBlock> {
  using Paragraph = model::ParagraphBlock;
  using Heading = model::HeadingBlock;
  using List = ListBlock;
  using Quote = QuoteBlock;
  using Pre = model::PreBlock;
  using Table = TableBlock;
  using Rule = model::RuleBlock;
  using Container = ContainerBlock;
  using variant::variant;
};

struct Body {
  BlockList blocks;
  model::TextStyle base;
  std::optional<model::Color> background;

  friend bool operator==(const Body&, const Body&) = default;
};

// Whether a block is a paragraph, heading, preformatted block or rule.
bool is_leaf_block(const Block& block);

// An empty paragraph of the default style.
Block empty_paragraph();

// Deep conversions between the model's document and the body.
Block to_block(const model::Block& block);
BlockList to_block_list(const std::vector<model::Block>& blocks);
Body to_body(const model::Doc& doc);
model::Block to_model(const Block& block);
std::vector<model::Block> to_model(const BlockList& blocks);
model::Doc to_model(const Body& body);

}  // namespace qm::compose
