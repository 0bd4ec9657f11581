#include "html/convert_body.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/unicode.h"
#include "html/computed_style.h"
#include "html/text_controls.h"
#include "html/trim.h"
#include "html/url_filter.h"

namespace qm::html {

namespace {

using model::Block;
using model::Inline;
using model::ParaStyle;
using model::TableCell;
using Link = std::shared_ptr<const std::string>;

constexpr std::array<bool, 256> kHtmlSpace = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {'\t', '\n', '\f', '\r', ' '}) table[c] = true;
  return table;
}();

bool is_html_space(char c) {
  return kHtmlSpace[static_cast<unsigned char>(c)];
}

bool is_dropped(Tag tag) {
  switch (tag) {
    case Tag::svg:
    case Tag::map:
    case Tag::xml:
    case Tag::head:
    case Tag::meta:
    case Tag::link:
    case Tag::base:
    case Tag::math:
    case Tag::area:
    case Tag::style:
    case Tag::title:
    case Tag::frame:
    case Tag::embed:
    case Tag::input:
    case Tag::meter:
    case Tag::audio:
    case Tag::video:
    case Tag::track:
    case Tag::param:
    case Tag::script:
    case Tag::iframe:
    case Tag::object:
    case Tag::applet:
    case Tag::button:
    case Tag::select:
    case Tag::option:
    case Tag::keygen:
    case Tag::output:
    case Tag::source:
    case Tag::canvas:
    case Tag::portal:
    case Tag::noembed:
    case Tag::bgsound:
    case Tag::frameset:
    case Tag::noframes:
    case Tag::optgroup:
    case Tag::textarea:
    case Tag::datalist:
    case Tag::progress:
    case Tag::basefont:
    case Tag::template_:
      return true;
    default:
      return false;
  }
}

// Form controls show as boxes between the words around them: their content is dropped, but
// not the break they make. A hidden input shows nothing.
bool is_visible_form_control(Tag tag, std::span<const AttributeView> attributes) {
  switch (tag) {
    case Tag::input:
      for (const AttributeView& attribute : attributes) {
        if (attribute.name == "type") {
          return !base::equals_ignore_ascii_case(trim(attribute.value), "hidden");
        }
      }
      return true;
    case Tag::button:
    case Tag::select:
    case Tag::textarea:
    case Tag::meter:
    case Tag::progress:
      return true;
    default:
      return false;
  }
}

// Collects the blocks of one block context: the document, a box, a list item, a cell.
struct BlockBuilder {
  explicit BlockBuilder(ParaStyle style) : para_style(std::move(style)) {}

  std::vector<Block> blocks;
  std::vector<Inline> inlines;  // the open paragraph
  ParaStyle para_style;
  bool at_line_start = true;  // the next white space of running text is dropped
  // The open Link last found to hold the address of a shared link text, so that the runs of
  // one link element join it without comparing long addresses byte by byte. Holding the text
  // keeps its address from being reused by a later link.
  size_t known_link_index = SIZE_MAX;
  std::shared_ptr<const std::string> known_link_source;
};

void append_inline(std::vector<Inline>& list, Inline inline_value) {
  if (auto* text = std::get_if<model::TextInline>(&inline_value); text && !list.empty()) {
    if (auto* last = std::get_if<model::TextInline>(&list.back());
        last && last->style == text->style) {
      last->text += text->text;
      return;
    }
  }
  list.push_back(std::move(inline_value));
}

void trim_trailing_spaces(std::vector<Inline>& list) {
  while (!list.empty()) {
    Inline& last = list.back();
    if (auto* link = std::get_if<model::LinkInline>(&last)) {
      trim_trailing_spaces(link->children);
      if (!link->children.empty()) return;
    } else if (auto* text = std::get_if<model::TextInline>(&last)) {
      const size_t end = text->text.find_last_not_of(' ');
      if (end != std::string::npos) {
        text->text.resize(end + 1);
        return;
      }
    } else {
      return;
    }
    list.pop_back();
  }
}

void flush_paragraph(BlockBuilder& builder) {
  std::vector<Inline> inlines = std::move(builder.inlines);
  builder.inlines.clear();
  builder.at_line_start = true;
  builder.known_link_index = SIZE_MAX;
  builder.known_link_source.reset();
  trim_trailing_spaces(inlines);
  if (inlines.empty()) return;
  if (std::holds_alternative<model::LineBreakInline>(inlines.back())) {
    inlines.pop_back();
  }
  builder.blocks.push_back(model::ParagraphBlock{builder.para_style, std::move(inlines)});
}

void push_block(BlockBuilder& builder, Block block) {
  flush_paragraph(builder);
  builder.blocks.push_back(std::move(block));
}

void append_blocks(BlockBuilder& builder, std::vector<Block> blocks) {
  flush_paragraph(builder);
  std::move(blocks.begin(), blocks.end(), std::back_inserter(builder.blocks));
}

class BodyConverter {
 public:
  explicit BodyConverter(ConversionContext& context) : context_(context), tree_(*context.tree) {}

  std::vector<Block> convert_children_to_blocks(NodeIndex node, const ElementStyle& style,
                                                const ParaStyle& para_style, unsigned depth) {
    BlockBuilder builder(para_style);
    convert_children(node, style, builder, depth);
    flush_paragraph(builder);
    return std::move(builder.blocks);
  }

  // append_blocks of convert_children_to_blocks without a list of their own: the blocks go
  // straight after the builder's open paragraph.
  void convert_children_into(NodeIndex node, const ElementStyle& style, const ParaStyle& para_style,
                             BlockBuilder& builder, unsigned depth) {
    flush_paragraph(builder);
    ParaStyle outer = std::exchange(builder.para_style, para_style);
    convert_children(node, style, builder, depth);
    flush_paragraph(builder);
    builder.para_style = std::move(outer);
  }

 private:
  void convert_children(NodeIndex node, const ElementStyle& style, BlockBuilder& builder,
                        unsigned depth) {
    if (depth > kMaxConversionDepth) return;
    for (NodeIndex child = tree_.nodes[node].first_child; child != kNoNode;
         child = tree_.nodes[child].next_sibling) {
      convert_node(child, style, builder, depth + 1);
    }
  }

  void convert_node(NodeIndex index, const ElementStyle& style, BlockBuilder& builder,
                    unsigned depth) {
    if (index >= tree_.nodes.size()) return;
    const DomNode& node = tree_.nodes[index];
    if (node.kind == NodeKind::Text) {
      add_running_text(builder, node.text, style);
    } else if (node.kind == NodeKind::Element) {
      convert_element(index, node, style, builder, depth);
    } else {
      convert_children(index, style, builder, depth);
    }
  }

  // The list that an inline goes to with `link` in force: the open inlines, or the children
  // of the open Link for that address, which is started when needed and the budget allows.
  std::vector<Inline>& inline_target(BlockBuilder& builder, const Link& link) {
    if (!link) return builder.inlines;
    if (!builder.inlines.empty()) {
      if (auto* last = std::get_if<model::LinkInline>(&builder.inlines.back())) {
        const size_t index = builder.inlines.size() - 1;
        bool same = builder.known_link_index == index && builder.known_link_source == link;
        if (!same && last->href == *link) {
          same = true;
          builder.known_link_index = index;
          builder.known_link_source = link;
        }
        if (same) return last->children;
      }
    }
    if (context_.href_budget < link->size()) return builder.inlines;
    context_.href_budget -= link->size();
    builder.inlines.push_back(model::LinkInline{*link, {}});
    builder.known_link_index = builder.inlines.size() - 1;
    builder.known_link_source = link;
    return std::get<model::LinkInline>(builder.inlines.back()).children;
  }

  void push_inline(BlockBuilder& builder, Inline inline_value, const Link& link) {
    append_inline(inline_target(builder, link), std::move(inline_value));
  }

  void push_line_break(BlockBuilder& builder, const Link& link) {
    trim_trailing_spaces(builder.inlines);
    push_inline(builder, model::LineBreakInline{}, link);
    builder.at_line_start = true;
  }

  // The text of the run that text in `style` goes on: the last one when it has the same
  // style (any style when text styles are not kept), else a new empty run.
  std::string& text_run(BlockBuilder& builder, const ElementStyle& style) {
    std::vector<Inline>& target = inline_target(builder, style.link);
    if (!target.empty()) {
      if (auto* last = std::get_if<model::TextInline>(&target.back());
          last && (context_.plain_text_only || last->style == style.text_style)) {
        return last->text;
      }
    }
    // A document made for its plain text is dropped soon: room to grow saves reallocations.
    if (context_.plain_text_only && target.empty()) target.reserve(4);
    Inline& added = target.emplace_back(
        model::TextInline{{}, context_.plain_text_only ? model::TextStyle{} : style.text_style});
    std::string& text = std::get<model::TextInline>(added).text;
    if (context_.plain_text_only) text.reserve(128);
    return text;
  }

  void add_running_text(BlockBuilder& builder, std::string_view text, const ElementStyle& style) {
    // Control characters from the input never reach a run (form feed is white space here).
    std::string without;
    text = without_controls(text, without, !style.preformatted);
    if (!style.preformatted) {
      // White space only (the line ends and indentation between tags) adds nothing while a
      // line has just begun.
      size_t first = 0;
      while (first < text.size() && is_html_space(text[first])) ++first;
      if (first == text.size() && (builder.at_line_start || text.empty())) return;
      // Something is written from here on: a character, or a space after a written one.
      std::string& run = text_run(builder, style);
      const size_t before = run.size();
      run.resize(before + text.size());
      char* const begin = run.data();
      char* write = begin + before;
      // Each white space run becomes one space, none at a line start; without branches,
      // as words and spaces alternate every few bytes.
      bool at_line_start = builder.at_line_start;
      for (const char c : text) {
        const bool space = is_html_space(c);
        *write = space ? ' ' : c;
        write += !(space && at_line_start);
        at_line_start = space;
      }
      builder.at_line_start = at_line_start;
      run.resize(static_cast<size_t>(write - begin));
      return;
    }

    size_t line_start = 0;
    bool first = true;
    while (line_start <= text.size()) {
      size_t line_end = text.find('\n', line_start);
      if (line_end == std::string_view::npos) line_end = text.size();
      if (!first) push_line_break(builder, style.link);
      first = false;
      std::string out;
      for (size_t i = line_start; i < line_end; ++i) {
        const char c = text[i];
        const int spaces = c == '\t' ? 4 : c == ' ' ? 1 : 0;
        if (spaces == 0) {
          out.push_back(c);
          builder.at_line_start = false;
          continue;
        }
        for (int s = 0; s < spaces; ++s) {
          if (builder.at_line_start) {
            out.append("\xc2\xa0");
            builder.at_line_start = false;
          } else {
            out.push_back(' ');
            builder.at_line_start = true;
          }
        }
      }
      if (!out.empty()) text_run(builder, style) += out;
      if (line_end == text.size()) break;
      line_start = line_end + 1;
    }
  }

  // The node when it is an element, else null.
  const DomNode* element_at(NodeIndex index) const {
    const DomNode& node = tree_.nodes[index];
    return node.kind == NodeKind::Element ? &node : nullptr;
  }

  std::optional<std::string_view> attribute(const DomNode& element, AttributeName name) const {
    return element_attribute(tree_.attributes_of(element), name);
  }

  const ElementStyle* style_of(const DomNode& element, const ElementStyle& parent,
                               std::optional<ElementStyle>& scratch) {
    return find_element_style(context_, element.tag, element.text, tree_.attributes_of(element),
                              parent, scratch);
  }

  void convert_element(NodeIndex index, const DomNode& element, const ElementStyle& parent,
                       BlockBuilder& builder, unsigned depth) {
    const Tag tag = element.tag;
    if (is_dropped(tag)) {
      if (is_visible_form_control(tag, tree_.attributes_of(element))) {
        std::optional<ElementStyle> scratch;
        if (style_of(element, parent, scratch) != nullptr) add_running_text(builder, " ", parent);
      }
      return;
    }
    std::optional<ElementStyle> scratch;
    const ElementStyle* found = style_of(element, parent, scratch);
    if (found == nullptr) return;
    const ElementStyle& style = *found;

    switch (tag) {
      case Tag::a:
        if (const auto href = attribute(element, AttributeName::href)) {
          if (auto accepted = filter_link_href(*href)) {
            ElementStyle linked = style;
            linked.link = std::make_shared<const std::string>(std::move(*accepted));
            // A fresh identity: the styles inside this link are remembered for this link only.
            linked.memo_id = context_.style_memo.next_id++;
            convert_children(index, linked, builder, depth);
            return;
          }
        }
        convert_children(index, style, builder, depth);
        return;
      case Tag::br:
        push_line_break(builder, style.link);
        return;
      case Tag::hr:
        push_block(builder, model::RuleBlock{});
        return;
      case Tag::img:
        convert_image(element, style, builder);
        return;
      case Tag::ul:
      case Tag::dir:
      case Tag::menu:
      case Tag::ol:
        convert_list(index, element, style, builder, depth);
        return;
      case Tag::pre:
      case Tag::xmp:
      case Tag::listing:
      case Tag::plaintext:
        convert_pre(index, builder, depth);
        return;
      case Tag::table:
        convert_table(index, element, style, builder, depth);
        return;
      case Tag::blockquote:
        convert_quote(index, style, builder, depth);
        return;
      default:
        break;
    }
    if (is_heading(tag)) {
      convert_heading(index, tag, style, builder, depth);
    } else if (is_block_container(tag)) {
      convert_block_container(index, tag, style, builder, depth);
    } else {
      convert_children(index, style, builder, depth);
    }
  }

  void convert_image(const DomNode& element, const ElementStyle& style, BlockBuilder& builder) {
    const auto src = attribute(element, AttributeName::src);
    if (!src) return;
    auto accepted = filter_image_src(*src);
    if (!accepted) return;
    const auto alt = attribute(element, AttributeName::alt);
    push_inline(builder,
                model::ImageInline{context_.plain_text_only ? std::string() : std::move(*accepted),
                                   alt ? collapse_alt_text(*alt) : std::string(),
                                   style.box.width_px, style.box.height_px},
                style.link);
    builder.at_line_start = false;
  }

  void collect_pre_text(NodeIndex node, std::string& text, unsigned depth) {
    if (depth > kMaxConversionDepth) return;
    for (NodeIndex child = tree_.nodes[node].first_child; child != kNoNode;
         child = tree_.nodes[child].next_sibling) {
      const DomNode& child_node = tree_.nodes[child];
      if (child_node.kind == NodeKind::Text) {
        std::string without;
        text += without_controls(child_node.text, without, false);
        continue;
      }
      const DomNode* element = element_at(child);
      if (element == nullptr || is_dropped(element->tag)) continue;
      if (!compute_element_style(context_, element->tag, element->text,
                                 tree_.attributes_of(*element), ElementStyle{})) {
        continue;
      }
      if (element->tag == Tag::br) {
        text += '\n';
      } else {
        collect_pre_text(child, text, depth + 1);
      }
    }
  }

  void convert_pre(NodeIndex index, BlockBuilder& builder, unsigned depth) {
    std::string text;
    collect_pre_text(index, text, depth);
    if (!text.empty() && text.front() == '\n') text.erase(0, 1);
    if (!text.empty()) push_block(builder, model::PreBlock{std::move(text)});
  }

  // Runs `convert` with `cost` levels of stored nesting taken, when they are free; returns
  // false without running it when they are not.
  template <typename F>
  bool with_nesting(unsigned cost, F&& convert) {
    if (context_.nesting_room < cost) return false;
    context_.nesting_room -= cost;
    convert();
    context_.nesting_room += cost;
    return true;
  }

  void convert_quote(NodeIndex index, const ElementStyle& style, BlockBuilder& builder,
                     unsigned depth) {
    std::optional<ElementStyle> scratch;
    const ElementStyle& content = derive_with_indent(context_, style, 0, scratch);
    const ParaStyle para = plain_content_style(style);
    std::vector<Block> blocks;
    if (!with_nesting(kQuoteNesting,
                      [&] { blocks = convert_children_to_blocks(index, content, para, depth); })) {
      append_blocks(builder, convert_children_to_blocks(index, content, para, depth));
      return;
    }
    if (!blocks.empty()) push_block(builder, model::QuoteBlock{std::move(blocks)});
  }

  void convert_heading(NodeIndex index, Tag tag, const ElementStyle& style, BlockBuilder& builder,
                       unsigned depth) {
    const auto level = static_cast<uint8_t>(static_cast<int>(tag) - static_cast<int>(Tag::h1) + 1);
    const ParaStyle para = heading_style(style);
    std::optional<ElementStyle> scratch;
    std::vector<Block> blocks = convert_children_to_blocks(
        index, derive_with_indent(context_, style, para.indent_px, scratch), para, depth);
    for (Block& block : blocks) {
      if (auto* paragraph = std::get_if<model::ParagraphBlock>(&block)) {
        block =
            model::HeadingBlock{level, std::move(paragraph->style), std::move(paragraph->inlines)};
      }
    }
    append_blocks(builder, std::move(blocks));
  }

  void convert_block_container(NodeIndex index, Tag tag, const ElementStyle& style,
                               BlockBuilder& builder, unsigned depth) {
    if ((tag == Tag::p || tag == Tag::div) && style.box.border_top) {
      push_block(builder, model::RuleBlock{});
    }
    if (tag != Tag::p && style.box.background) {
      const ParaStyle box = container_box_style(style);
      std::vector<Block> blocks;
      const bool nested = with_nesting(kContainerNesting, [&] {
        std::optional<ElementStyle> scratch;
        blocks = convert_children_to_blocks(index, derive_with_indent(context_, style, 0, scratch),
                                            plain_content_style(style), depth);
      });
      if (nested) {
        if (!blocks.empty()) push_block(builder, model::ContainerBlock{box, std::move(blocks)});
        return;
      }
    }
    const ParaStyle para =
        tag == Tag::p ? paragraph_style(style, context_.default_size_pt) : heading_style(style);
    std::optional<ElementStyle> scratch;
    convert_children_into(index, derive_with_indent(context_, style, para.indent_px, scratch), para,
                          builder, depth);
  }

  // Moves the content found outside items into the last item, or makes it the first.
  static void move_stray_content(BlockBuilder& stray, std::vector<std::vector<Block>>& items) {
    flush_paragraph(stray);
    std::vector<Block> blocks = std::move(stray.blocks);
    stray.blocks.clear();
    if (blocks.empty()) return;
    if (items.empty()) {
      items.push_back(std::move(blocks));
    } else {
      std::move(blocks.begin(), blocks.end(), std::back_inserter(items.back()));
    }
  }

  void convert_list(NodeIndex index, const DomNode& element, const ElementStyle& style,
                    BlockBuilder& builder, unsigned depth) {
    model::ListKind kind = model::BulletList{};
    if (element.tag == Tag::ol) kind = model::NumberedList{list_start(element)};
    std::optional<ElementStyle> list_scratch;
    const ElementStyle& list_style = derive_with_indent(context_, style, 0, list_scratch);
    std::vector<std::vector<Block>> items;

    const bool nested = with_nesting(kListNesting, [&] {
      BlockBuilder stray(plain_content_style(style));
      for (NodeIndex child = tree_.nodes[index].first_child; child != kNoNode;
           child = tree_.nodes[child].next_sibling) {
        const DomNode* item = element_at(child);
        if (item == nullptr || item->tag != Tag::li) {
          convert_node(child, list_style, stray, depth + 1);
          continue;
        }
        move_stray_content(stray, items);
        std::optional<ElementStyle> item_scratch;
        const ElementStyle* item_style = style_of(*item, list_style, item_scratch);
        if (item_style == nullptr) continue;
        const ParaStyle para = list_item_style(*item_style);
        std::optional<ElementStyle> content_scratch;
        items.push_back(convert_children_to_blocks(
            child, derive_with_indent(context_, *item_style, para.indent_px, content_scratch), para,
            depth + 1));
      }
      move_stray_content(stray, items);
    });
    if (!nested) {
      // No room for another level: the items' content stays in place, in order.
      append_blocks(builder, convert_children_to_blocks(index, list_style,
                                                        plain_content_style(style), depth));
      return;
    }
    if (!items.empty()) push_block(builder, model::ListBlock{std::move(kind), std::move(items)});
  }

  uint32_t list_start(const DomNode& element) const {
    const auto start = attribute(element, AttributeName::start);
    if (!start) return 1;
    std::string_view text = trim(*start);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      negative = text[0] == '-';
      text.remove_prefix(1);
    }
    if (text.empty()) return 1;
    // A signed 64-bit number: up to 2^63 - 1, or 2^63 after a minus sign.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return 1;
      const auto digit = static_cast<uint64_t>(c - '0');
      if (value > (limit - digit) / 10) return 1;
      value = value * 10 + digit;
    }
    if (negative) return 0;
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
  }

  void convert_table(NodeIndex index, const DomNode& element, const ElementStyle& style,
                     BlockBuilder& builder, unsigned depth) {
    bool border = style.box.border;
    if (const auto given = attribute(element, AttributeName::border)) {
      const auto value = parse_html_unsigned(*given);
      border = !value || *value != 0 || style.box.border;
    }
    const std::optional<Color> table_background = style.box.background;
    std::optional<ElementStyle> table_scratch;
    const ElementStyle& table_style = derive_with_indent(context_, style, 0, table_scratch);
    BlockBuilder stray(plain_content_style(style));
    std::vector<std::vector<TableCell>> rows;

    const bool nested = with_nesting(kTableNesting, [&] {
      std::vector<TableCell> loose;
      for (NodeIndex child = tree_.nodes[index].first_child; child != kNoNode;
           child = tree_.nodes[child].next_sibling) {
        const DomNode* part = element_at(child);
        if (part != nullptr && part->tag == Tag::tr) {
          std::optional<ElementStyle> row_scratch;
          const ElementStyle* row_style = style_of(*part, table_style, row_scratch);
          if (row_style == nullptr) continue;
          const std::optional<Color> row_background =
              row_style->box.background ? row_style->box.background : table_background;
          std::vector<TableCell> row;
          for (NodeIndex cell = tree_.nodes[child].first_child; cell != kNoNode;
               cell = tree_.nodes[cell].next_sibling) {
            const DomNode* cell_element = element_at(cell);
            if (cell_element != nullptr &&
                (cell_element->tag == Tag::td || cell_element->tag == Tag::th)) {
              if (row.size() >= kMaxCellsPerRow) continue;
              if (auto converted = convert_table_cell(cell, *cell_element, *row_style,
                                                      row_background, depth + 2)) {
                row.push_back(std::move(*converted));
              }
            } else {
              convert_node(cell, *row_style, stray, depth + 2);
            }
          }
          if (!row.empty() && rows.size() < kMaxTableRows) rows.push_back(std::move(row));
        } else if (part != nullptr && (part->tag == Tag::td || part->tag == Tag::th)) {
          if (loose.size() >= kMaxLooseCells) continue;
          if (auto converted =
                  convert_table_cell(child, *part, table_style, table_background, depth + 1)) {
            loose.push_back(std::move(*converted));
          }
        } else {
          convert_node(child, table_style, stray, depth + 1);
        }
      }
      if (!loose.empty() && rows.size() < kMaxTableRows) rows.push_back(std::move(loose));
    });
    if (!nested) {
      // No room for another level: the cells' content stays in place, in order.
      append_blocks(builder, convert_children_to_blocks(index, table_style,
                                                        plain_content_style(style), depth));
      return;
    }
    flush_paragraph(stray);
    append_blocks(builder, std::move(stray.blocks));
    if (!rows.empty()) {
      push_block(builder, model::TableBlock{std::move(rows), border, style.box.width_px});
    }
  }

  std::optional<TableCell> convert_table_cell(NodeIndex index, const DomNode& element,
                                              const ElementStyle& row_style,
                                              const std::optional<Color>& default_background,
                                              unsigned depth) {
    std::optional<ElementStyle> scratch;
    const ElementStyle* style = style_of(element, row_style, scratch);
    if (style == nullptr) return std::nullopt;
    std::optional<ElementStyle> centred_scratch;
    if (element.tag == Tag::th && !style->box.align) {
      style = &derive_with_align(context_, *style, model::Align::Center, centred_scratch);
    }
    TableCell cell;
    if (const auto span = attribute(element, AttributeName::colspan)) {
      if (const auto value = parse_html_unsigned(*span)) {
        cell.colspan = std::clamp<uint32_t>(*value, 1, kMaxColspan);
      }
    }
    if (const auto span = attribute(element, AttributeName::rowspan)) {
      if (const auto value = parse_html_unsigned(*span)) {
        cell.rowspan = std::clamp<uint32_t>(*value, 1, kMaxRowspan);
      }
    }
    std::optional<ElementStyle> content_scratch;
    cell.blocks =
        convert_children_to_blocks(index, derive_with_indent(context_, *style, 0, content_scratch),
                                   plain_content_style(*style), depth);
    cell.background = style->box.background ? style->box.background : default_background;
    cell.width_px = style->box.width_px;
    return cell;
  }

  ConversionContext& context_;
  const HtmlDom& tree_;
};

}  // namespace

std::optional<uint32_t> parse_html_unsigned(std::string_view text) {
  text = base::trim_start_white_space(text);
  uint64_t value = 0;
  size_t digits = 0;
  while (digits < text.size() && digits < 10 && base::is_ascii_digit(text[digits])) {
    value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}

std::string collapse_alt_text(std::string_view text) {
  std::string without;
  text = without_controls(text, without, true);
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && is_html_space(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !is_html_space(text[pos])) ++pos;
    if (pos == start) break;
    if (!out.empty()) out.push_back(' ');
    out.append(text.substr(start, pos - start));
  }
  return out;
}

model::Doc convert_body(const HtmlTree& tree) {
  return convert_body(tree, StyleMemo{}.capacity);
}

model::Doc convert_body(const HtmlTree& tree, size_t style_memo_capacity) {
  return convert_dom(borrow_html_tree(tree), style_memo_capacity);
}

model::Doc convert_dom(const HtmlDom& tree, size_t style_memo_capacity, bool plain_text_only) {
  ConversionContext context;
  context.plain_text_only = plain_text_only;
  context.style_memo.capacity = style_memo_capacity;
  context.tree = &tree;
  context.href_budget = kLinkAddressBudget;
  context.nesting_room = kStoredNestingRoom;
  for (const DomNode& node : tree.nodes) {
    if (node.kind != NodeKind::Element || node.tag != Tag::style) continue;
    for (NodeIndex child = node.first_child; child != kNoNode;
         child = tree.nodes[child].next_sibling) {
      if (tree.nodes[child].kind == NodeKind::Text) {
        add_style_text(context.style_sheet, tree.nodes[child].text);
      }
    }
  }

  DocumentStyle document = compute_document_style(context, tree.body_attributes);
  context.default_size_pt = document.default_size_pt;
  model::Doc doc;
  doc.base = std::move(document.base);
  doc.background = document.background;
  if (!tree.nodes.empty()) {
    doc.blocks = BodyConverter(context).convert_children_to_blocks(0, document.root,
                                                                   document.root_paragraph, 0);
  }
  return doc;
}

}  // namespace qm::html
