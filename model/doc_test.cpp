#include "model/doc.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

Inline text(std::string s) {
  return Inline::Text{std::move(s), {}};
}

TableCell cell(std::vector<Block> blocks) {
  return TableCell{std::move(blocks), 1, 1, {}, {}};
}

// One document that holds every kind of block and inline, nested.
Doc sample() {
  TextStyle bold;
  bold.bold = true;
  bold.size_pt = 12.f;
  ParaStyle centred;
  centred.align = Align::Center;
  centred.line_height = 1.15f;
  return Doc{{Block::Paragraph{centred,
                               {text("a"), Inline::LineBreak{},
                                Inline::Link{"https://x", {Inline::Text{"b", bold}}},
                                Inline::Image{"cid:1", "pic", 10.f, {}}}},
              Block::Heading{2, {}, {text("h")}},
              Block::List{ListKind::Numbered{9}, {{Block::Rule{}}, {}}},
              Block::Quote{{Block::Pre{"p\nq"}}},
              Block::Table{{{cell({Block::Container{{}, {}}})}, {}}, true, 300.f}},
             bold,
             Color{1, 2, 3, 255}};
}

TEST(Doc, DefaultsAreTheEmptyStyles) {
  const ParaStyle p;
  EXPECT_EQ(p.align, Align::Start);
  EXPECT_EQ(p.indent_px, 0);
  EXPECT_FALSE(p.line_height.has_value());
  EXPECT_EQ(TextStyle{}, TextStyle{});
  const Doc d;
  EXPECT_TRUE(d.blocks.empty());
  EXPECT_FALSE(d.background.has_value());
  EXPECT_TRUE(std::holds_alternative<ListKind::Bullet>(ListKind{}));
}

TEST(Doc, CopyIsDeepAndEqual) {
  const Doc a = sample();
  Doc b = a;
  EXPECT_EQ(a, b);
  auto& link = std::get<Inline::Link>(std::get<Block::Paragraph>(b.blocks[0]).inlines[2]);
  std::get<Inline::Text>(link.children[0]).text = "changed";
  EXPECT_NE(a, b);
  EXPECT_EQ(
      std::get<Inline::Text>(
          std::get<Inline::Link>(std::get<Block::Paragraph>(a.blocks[0]).inlines[2]).children[0])
          .text,
      "b");
}

// Each change touches one field deep in the tree; none may compare equal.
TEST(Doc, EqualitySeesEveryNestedField) {
  const Doc base = sample();
  const std::vector<void (*)(Doc&)> changes = {
      [](Doc& d) { d.background.reset(); },
      [](Doc& d) { d.base.bold = false; },
      [](Doc& d) { std::get<Block::Paragraph>(d.blocks[0]).style.line_height = 1.2f; },
      [](Doc& d) {
        std::get<Inline::Image>(std::get<Block::Paragraph>(d.blocks[0]).inlines[3]).height = 1.f;
      },
      [](Doc& d) { std::get<Block::Heading>(d.blocks[1]).level = 3; },
      [](Doc& d) { std::get<Block::List>(d.blocks[2]).kind = ListKind::Numbered{10}; },
      [](Doc& d) { std::get<Block::List>(d.blocks[2]).kind = ListKind::Bullet{}; },
      [](Doc& d) { std::get<Block::List>(d.blocks[2]).items[1].emplace_back(Block::Rule{}); },
      [](Doc& d) {
        std::get<Block::Pre>(std::get<Block::Quote>(d.blocks[3]).blocks[0]).text += "!";
      },
      [](Doc& d) { std::get<Block::Table>(d.blocks[4]).border = false; },
      [](Doc& d) { std::get<Block::Table>(d.blocks[4]).rows[0][0].rowspan = 2; },
      [](Doc& d) { std::get<Block::Table>(d.blocks[4]).rows[0][0].background = Color{}; },
      [](Doc& d) { std::get<Block::Table>(d.blocks[4]).rows.pop_back(); },
      [](Doc& d) {
        std::get<Block::Container>(std::get<Block::Table>(d.blocks[4]).rows[0][0].blocks[0])
            .style.indent_px = 4;
      },
      [](Doc& d) {
        d.blocks[1] = Block::Paragraph{{}, {text("h")}};
      },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    Doc changed = base;
    changes[i](changed);
    EXPECT_NE(base, changed) << "change " << i;
  }
}

TEST(Doc, ColoursCompareAllFourChannels) {
  EXPECT_EQ((Color{89, 89, 89, 255}), (Color{89, 89, 89, 255}));
  EXPECT_NE((Color{89, 89, 89, 255}), (Color{89, 89, 89, 254}));
}

}  // namespace
}  // namespace qm::model
