#include "compose/body.h"

#include <gtest/gtest.h>

#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::parse_blocks;

constexpr const char* kEveryKind =
    "P(center,lh=1.15){'a'{b,size=12} / <https://x>{'b'{i}} img(cid:1,pic)} H2{'h'} "
    "OL9[[HR][]] UL[[P{'x'} UL[[P{'y'}]]]] Q[PRE\"p\nq\"] "
    "T(border)[C[BOX[]],C[P{'c'}]|] BOX(indent=48)[P{}]";

TEST(Body, ConvertsBothWaysExactly) {
  model::Doc doc{parse_blocks(kEveryKind), {}, model::Color{1, 2, 3, 255}};
  doc.base.bold = true;
  const Body body = to_body(doc);
  EXPECT_EQ(to_model(body), doc);
  EXPECT_EQ(dump(body), testing::dump(to_body(model::Doc{parse_blocks(kEveryKind), {}, {}})));
}

TEST(Body, ACopySharesUntilChangedAndKeepsItsValue) {
  Body a = testing::parse_body(kEveryKind);
  const Body b = a;
  EXPECT_EQ(a, b);
  auto& quote = std::get<QuoteBlock>(a.blocks.edit(4));
  std::get<Block::Pre>(quote.blocks.edit(0)).text = "changed";
  EXPECT_NE(a, b);
  EXPECT_EQ(dump(b), dump(testing::parse_body(kEveryKind)));
  EXPECT_TRUE(same_nodes(std::get<ListBlock>(a.blocks[3]).items[0],
                         std::get<ListBlock>(b.blocks[3]).items[0]));
}

}  // namespace
}  // namespace qm::compose
