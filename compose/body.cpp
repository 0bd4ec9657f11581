#include "compose/body.h"

#include "model/overloaded.h"

namespace qm::compose {

// Written out rather than defaulted: the types are recursive through Block.
bool operator==(const ListBlock& a, const ListBlock& b) {
  return a.kind == b.kind && a.items == b.items;
}
bool operator==(const QuoteBlock& a, const QuoteBlock& b) {
  return a.blocks == b.blocks;
}
bool operator==(const TableCell& a, const TableCell& b) {
  return a.blocks == b.blocks && a.colspan == b.colspan && a.rowspan == b.rowspan &&
         a.background == b.background && a.width_px == b.width_px;
}
bool operator==(const TableBlock& a, const TableBlock& b) {
  return a.rows == b.rows && a.border == b.border && a.width_px == b.width_px;
}
bool operator==(const ContainerBlock& a, const ContainerBlock& b) {
  return a.style == b.style && a.blocks == b.blocks;
}

bool is_leaf_block(const Block& block) {
  return std::holds_alternative<Block::Paragraph>(block) ||
         std::holds_alternative<Block::Heading>(block) ||
         std::holds_alternative<Block::Pre>(block) || std::holds_alternative<Block::Rule>(block);
}

Block empty_paragraph() {
  return Block::Paragraph{};
}

Block to_block(const model::Block& block) {
  return std::visit(
      model::Overloaded{
          [](const model::ParagraphBlock& b) -> Block { return b; },
          [](const model::HeadingBlock& b) -> Block { return b; },
          [](const model::ListBlock& b) -> Block {
            ListBlock list{b.kind, {}};
            list.items.reserve(b.items.size());
            for (const auto& item : b.items) list.items.push_back(to_block_list(item));
            return list;
          },
          [](const model::QuoteBlock& b) -> Block { return QuoteBlock{to_block_list(b.blocks)}; },
          [](const model::PreBlock& b) -> Block { return b; },
          [](const model::TableBlock& b) -> Block {
            TableBlock table{{}, b.border, b.width_px};
            table.rows.reserve(b.rows.size());
            for (const auto& row : b.rows) {
              auto& cells = table.rows.emplace_back();
              cells.reserve(row.size());
              for (const auto& c : row) {
                cells.push_back(TableCell{to_block_list(c.blocks), c.colspan, c.rowspan,
                                          c.background, c.width_px});
              }
            }
            return table;
          },
          [](const model::RuleBlock& b) -> Block { return b; },
          [](const model::ContainerBlock& b) -> Block {
            return ContainerBlock{b.style, to_block_list(b.blocks)};
          },
      },
      static_cast<const model::Block::variant&>(block));
}

BlockList to_block_list(const std::vector<model::Block>& blocks) {
  BlockList list;
  for (const auto& b : blocks) list.push_back(to_block(b));
  return list;
}

Body to_body(const model::Doc& doc) {
  return Body{to_block_list(doc.blocks), doc.base, doc.background};
}

model::Block to_model(const Block& block) {
  return std::visit(
      model::Overloaded{
          [](const model::ParagraphBlock& b) -> model::Block { return b; },
          [](const model::HeadingBlock& b) -> model::Block { return b; },
          [](const ListBlock& b) -> model::Block {
            model::ListBlock list{b.kind, {}};
            list.items.reserve(b.items.size());
            for (const auto& item : b.items) list.items.push_back(to_model(item));
            return list;
          },
          [](const QuoteBlock& b) -> model::Block { return model::QuoteBlock{to_model(b.blocks)}; },
          [](const model::PreBlock& b) -> model::Block { return b; },
          [](const TableBlock& b) -> model::Block {
            model::TableBlock table{{}, b.border, b.width_px};
            table.rows.reserve(b.rows.size());
            for (const auto& row : b.rows) {
              auto& cells = table.rows.emplace_back();
              cells.reserve(row.size());
              for (const auto& c : row) {
                cells.push_back(model::TableCell{to_model(c.blocks), c.colspan, c.rowspan,
                                                 c.background, c.width_px});
              }
            }
            return table;
          },
          [](const model::RuleBlock& b) -> model::Block { return b; },
          [](const ContainerBlock& b) -> model::Block {
            return model::ContainerBlock{b.style, to_model(b.blocks)};
          },
      },
      static_cast<const Block::variant&>(block));
}

std::vector<model::Block> to_model(const BlockList& blocks) {
  std::vector<model::Block> out;
  out.reserve(blocks.size());
  for (const Block& b : blocks) out.push_back(to_model(b));
  return out;
}

model::Doc to_model(const Body& body) {
  return model::Doc{to_model(body.blocks), body.base, body.background};
}

}  // namespace qm::compose
