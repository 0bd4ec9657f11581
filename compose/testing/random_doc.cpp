#include "compose/testing/random_doc.h"

#include <string>

namespace qm::compose::testing {
namespace {

int pick(std::mt19937& rng, int n) {
  return static_cast<int>(rng() % static_cast<unsigned>(n));
}

std::string random_text(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "a", "bc", " ", "word", "\xC3\xA9", "\xF0\x9F\x98\x80", "\t", "x y", "\xE2\x80\x94"};
  std::string text;
  for (int i = pick(rng, 4); i >= 0; --i) text += kPieces[pick(rng, std::size(kPieces))];
  return text;
}

std::vector<model::Block> random_blocks(std::mt19937& rng, const RandomDocOptions& options,
                                        int depth, bool& deep_left);

model::Block deep_chain(std::mt19937& rng) {
  model::Block b = model::ParagraphBlock{{}, random_inlines(rng, 0)};
  const int levels = 60 + pick(rng, 21);
  for (int i = 0; i < levels; ++i) {
    switch (pick(rng, 3)) {
      case 0:
        b = model::QuoteBlock{{b}};
        break;
      case 1:
        b = model::ListBlock{model::BulletList{}, {{b}}};
        break;
      default:
        b = model::TableBlock{{{model::TableCell{{b}, 1, 1, {}, {}}}}, false, {}};
        break;
    }
  }
  return b;
}

model::Block random_block(std::mt19937& rng, const RandomDocOptions& options, int depth,
                          bool& deep_left) {
  if (deep_left && pick(rng, 4) == 0) {
    deep_left = false;
    return deep_chain(rng);
  }
  const int kinds = depth >= options.max_depth ? 4 : 8;
  switch (pick(rng, kinds)) {
    case 0: {
      model::ParaStyle style;
      if (pick(rng, 3) == 0) style.align = model::Align::Center;
      if (pick(rng, 4) == 0) style.indent_px = 48;
      return model::ParagraphBlock{style, random_inlines(rng, 0)};
    }
    case 1:
      return model::HeadingBlock{static_cast<uint8_t>(pick(rng, 8)), {}, random_inlines(rng, 0)};
    case 2:
      return model::PreBlock{random_text(rng) + "\n" + random_text(rng)};
    case 3:
      return model::RuleBlock{};
    case 4: {
      model::ListBlock list;
      if (pick(rng, 2) == 0) list.kind = model::NumberedList{static_cast<uint32_t>(pick(rng, 5))};
      for (int i = pick(rng, 4); i > 0; --i) {
        list.items.push_back(random_blocks(rng, options, depth + 1, deep_left));
      }
      return list;
    }
    case 5:
      return model::QuoteBlock{random_blocks(rng, options, depth + 1, deep_left)};
    case 6: {
      model::TableBlock table;
      table.border = pick(rng, 2) == 0;
      for (int r = pick(rng, 3); r >= 0; --r) {
        auto& row = table.rows.emplace_back();
        for (int c = pick(rng, 3); c > 0; --c) {
          row.push_back(
              model::TableCell{random_blocks(rng, options, depth + 1, deep_left), 1, 1, {}, {}});
        }
      }
      return table;
    }
    default:
      return model::ContainerBlock{{}, random_blocks(rng, options, depth + 1, deep_left)};
  }
}

std::vector<model::Block> random_blocks(std::mt19937& rng, const RandomDocOptions& options,
                                        int depth, bool& deep_left) {
  std::vector<model::Block> blocks;
  for (int i = pick(rng, options.max_blocks + 1); i > 0; --i) {
    blocks.push_back(random_block(rng, options, depth, deep_left));
  }
  return blocks;
}

}  // namespace

model::TextStyle random_text_style(std::mt19937& rng) {
  model::TextStyle style;
  if (pick(rng, 3) == 0) style.bold = pick(rng, 2) == 0;
  if (pick(rng, 4) == 0) style.italic = true;
  if (pick(rng, 6) == 0) style.size_pt = 8.0f + static_cast<float>(pick(rng, 20));
  if (pick(rng, 8) == 0) style.color = model::Color{200, 0, 0, 255};
  if (pick(rng, 10) == 0) style.font_family = "Serif";
  return style;
}

std::vector<model::Inline> random_inlines(std::mt19937& rng, int link_depth) {
  std::vector<model::Inline> inlines;
  for (int i = pick(rng, 5); i > 0; --i) {
    switch (pick(rng, 8)) {
      case 0:
        inlines.emplace_back(model::LineBreakInline{});
        break;
      case 1:
        inlines.emplace_back(
            model::ImageInline{"cid:p" + std::to_string(pick(rng, 3)), "alt", {}, {}});
        break;
      case 2:
        if (link_depth < 3) {
          inlines.emplace_back(model::LinkInline{"https://l" + std::to_string(pick(rng, 2)),
                                                 random_inlines(rng, link_depth + 1)});
          break;
        }
        [[fallthrough]];
      default:
        inlines.emplace_back(model::TextInline{random_text(rng), random_text_style(rng)});
    }
  }
  return inlines;
}

model::Doc random_doc(std::mt19937& rng, const RandomDocOptions& options) {
  bool deep_left = pick(rng, 100) < options.deep_chance;
  model::Doc doc;
  doc.blocks = random_blocks(rng, options, 0, deep_left);
  if (deep_left) doc.blocks.push_back(deep_chain(rng));
  return doc;
}

}  // namespace qm::compose::testing
