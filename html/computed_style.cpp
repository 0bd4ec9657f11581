#include "html/computed_style.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "html/css_values.h"
#include "html/html_escape.h"
#include "html/trim.h"

namespace qm::html {

namespace {

using model::Align;
using model::ParaStyle;
using model::TextStyle;

constexpr Color kMarkYellow{255, 255, 0, 255};

// Calls `f` with each piece of `text` between runs of ASCII white space.
template <typename F>
void for_each_word(std::string_view text, F&& f) {
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && base::is_ascii_space(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !base::is_ascii_space(text[pos])) ++pos;
    if (pos > start) f(text.substr(start, pos - start));
  }
}

bool keyword_is(std::string_view value, std::string_view keyword) {
  return base::equals_ignore_ascii_case(trim(value), keyword);
}

float clamp_size(float points) {
  return std::clamp(points, 1.0f, 400.0f);
}

// The presentational "width" or "height": a percentage as written, else the leading number
// in pixels.
bool presentational_length(std::string_view value, std::string& out) {
  value = trim(value);
  if (!value.empty() && value.back() == '%') {
    out = std::string(value);
    return true;
  }
  size_t end = 0;
  while (end < value.size() && (base::is_ascii_digit(value[end]) || value[end] == '.')) ++end;
  const auto number = parse_css_number(value.substr(0, end));
  if (!number) return false;
  out = css_number(*number) + "px";
  return true;
}

bool has_presentational_align(Tag tag) {
  switch (tag) {
    case Tag::p:
    case Tag::div:
    case Tag::td:
    case Tag::th:
    case Tag::tr:
    case Tag::center:
    case Tag::legend:
    case Tag::h1:
    case Tag::h2:
    case Tag::h3:
    case Tag::h4:
    case Tag::h5:
    case Tag::h6:
      return true;
    default:
      return false;
  }
}

std::optional<Align> parse_text_align(std::string_view value) {
  auto is = [&](std::string_view keyword) { return keyword_is(value, keyword); };
  if (is("left") || is("start") || is("-webkit-left")) return Align::Start;
  if (is("center") || is("middle") || is("-moz-center") || is("-webkit-center")) {
    return Align::Center;
  }
  if (is("right") || is("end") || is("-webkit-right")) return Align::End;
  if (is("justify")) return Align::Justify;
  return std::nullopt;
}

// A longhand margin or padding: "auto" and percentages are 0, unreadable leaves `fallback`.
std::optional<float> longhand_length(std::optional<std::string_view> value, float font_px,
                                     std::optional<float> fallback) {
  if (!value) return fallback;
  if (keyword_is(*value, "auto")) return 0.0f;
  const auto length = parse_css_length(*value, font_px);
  if (!length) return fallback;
  return length->unit == CssLength::Unit::Percent ? 0.0f : length->value;
}

void apply_tag_effects(Tag tag, std::span<const AttributeView> attributes, float parent_pt,
                       TextStyle& style) {
  switch (tag) {
    case Tag::b:
    case Tag::strong:
    case Tag::th:
      style.bold = true;
      break;
    case Tag::i:
    case Tag::em:
    case Tag::var:
    case Tag::dfn:
    case Tag::cite:
      style.italic = true;
      break;
    case Tag::u:
    case Tag::ins:
      style.underline = true;
      break;
    case Tag::s:
    case Tag::del:
    case Tag::strike:
      style.strike = true;
      break;
    case Tag::sup:
      style.superscript = true;
      break;
    case Tag::sub:
      style.subscript = true;
      break;
    case Tag::tt:
    case Tag::kbd:
    case Tag::code:
    case Tag::samp:
      style.monospace = true;
      break;
    case Tag::big:
      style.size_pt = clamp_size(parent_pt * 1.2f);
      break;
    case Tag::small:
      style.size_pt = clamp_size(parent_pt / 1.2f);
      break;
    case Tag::mark:
      style.highlight = kMarkYellow;
      break;
    case Tag::font:
      if (const auto face = element_attribute(attributes, AttributeName::face)) {
        if (auto family = sanitize_font_family(*face)) style.font_family = std::move(family);
      }
      if (const auto size = element_attribute(attributes, AttributeName::size)) {
        if (const auto points = parse_font_size_attribute(*size)) style.size_pt = points;
      }
      if (const auto color = element_attribute(attributes, AttributeName::color)) {
        if (const auto parsed = parse_attribute_color(*color)) style.color = parsed;
      }
      break;
    default:
      break;
  }
}

void apply_decoration(TextStyle& style, std::string_view value) {
  const std::string lower = base::ascii_lower(value);
  bool none = false;
  for_each_word(lower, [&](std::string_view word) { none = none || word == "none"; });
  if (none) {
    style.underline = false;
    style.strike = false;
  }
  if (lower.find("underline") != std::string::npos) style.underline = true;
  if (lower.find("line-through") != std::string::npos) style.strike = true;
}

}  // namespace

bool is_block_container(Tag tag) {
  switch (tag) {
    case Tag::p:
    case Tag::dl:
    case Tag::dt:
    case Tag::dd:
    case Tag::li:
    case Tag::tr:
    case Tag::td:
    case Tag::th:
    case Tag::div:
    case Tag::nav:
    case Tag::main:
    case Tag::form:
    case Tag::aside:
    case Tag::center:
    case Tag::header:
    case Tag::footer:
    case Tag::figure:
    case Tag::legend:
    case Tag::hgroup:
    case Tag::dialog:
    case Tag::search:
    case Tag::section:
    case Tag::article:
    case Tag::address:
    case Tag::details:
    case Tag::summary:
    case Tag::fieldset:
    case Tag::noscript:
    case Tag::figcaption:
      return true;
    default:
      return false;
  }
}

bool is_heading(Tag tag) {
  return tag == Tag::h1 || tag == Tag::h2 || tag == Tag::h3 || tag == Tag::h4 || tag == Tag::h5 ||
         tag == Tag::h6;
}

bool is_block_level(Tag tag) {
  if (is_block_container(tag) || is_heading(tag)) return true;
  switch (tag) {
    case Tag::ul:
    case Tag::ol:
    case Tag::hr:
    case Tag::dir:
    case Tag::pre:
    case Tag::xmp:
    case Tag::menu:
    case Tag::table:
    case Tag::listing:
    case Tag::plaintext:
    case Tag::blockquote:
      return true;
    default:
      return false;
  }
}

void collect_declarations(ConversionContext& context, Tag tag, std::string_view name,
                          std::span<const AttributeView> attributes, ElementDeclarations& out) {
  out.match_cached = true;
  PropertyList& list = out.list;
  if (const auto bgcolor = element_attribute(attributes, AttributeName::bgcolor)) {
    if (const auto color = parse_attribute_color(*bgcolor)) {
      out.background_color = color_to_hex(*color);
      list.set(CssProperty::background_color, out.background_color);
    }
  }
  if (has_presentational_align(tag)) {
    if (const auto align = element_attribute(attributes, AttributeName::align)) {
      list.set(CssProperty::text_align, *align);
    }
  }
  if (tag == Tag::body) {
    if (const auto text = element_attribute(attributes, AttributeName::text)) {
      if (const auto color = parse_attribute_color(*text)) {
        out.color = color_to_hex(*color);
        list.set(CssProperty::color, out.color);
      }
    }
  }
  if (const auto width = element_attribute(attributes, AttributeName::width)) {
    if (presentational_length(*width, out.width)) list.set(CssProperty::width, out.width);
  }
  if (const auto height = element_attribute(attributes, AttributeName::height)) {
    if (presentational_length(*height, out.height)) list.set(CssProperty::height, out.height);
  }
  if (element_attribute(attributes, AttributeName::hidden)) list.set(CssProperty::display, "none");

  const MatchedProperties* matched = nullptr;
  std::optional<MatchedProperties> uncached;
  if (!context.style_sheet.rules.empty()) {
    ElementKey key = make_element_key(name, element_attribute(attributes, AttributeName::id),
                                      element_attribute(attributes, AttributeName::class_));
    const auto it = context.match_cache.find(key);
    if (it != context.match_cache.end()) {
      matched = &it->second;
    } else {
      MatchedProperties result = match_element(context.style_sheet, key, context.match_budget);
      if (context.match_cache.size() < kMaxMatchCacheKeys) {
        matched = &context.match_cache.emplace(std::move(key), result).first->second;
      } else {
        matched = &uncached.emplace(result);
        out.match_cached = false;
      }
    }
    for (size_t i = 0; i < matched->normal.size(); ++i) {
      list.set(matched->normal.property_at(i), matched->normal.value_at(i));
    }
  }

  if (const auto style = element_attribute(attributes, AttributeName::style)) {
    const std::string_view text = base::truncate_utf8(*style, kMaxStyleAttributeBytes);
    auto& cache = context.style_attribute_cache;
    if (const auto it = cache.find(text); it != cache.end()) {
      out.inline_declarations = &it->second;
    } else if (cache.size() < kMaxStyleAttributeCacheEntries) {
      out.inline_declarations = &cache.emplace(text, parse_declarations(text)).first->second;
    } else {
      out.uncached_declarations = parse_declarations(text);
      out.inline_declarations = &out.uncached_declarations;
    }
    for (const auto& declaration : *out.inline_declarations) {
      if (!declaration.important) list.set(declaration.property, declaration.value);
    }
  }
  if (matched != nullptr) {
    for (size_t i = 0; i < matched->important.size(); ++i) {
      list.set(matched->important.property_at(i), matched->important.value_at(i));
    }
  }
  if (out.inline_declarations != nullptr) {
    for (const auto& declaration : *out.inline_declarations) {
      if (declaration.important) list.set(declaration.property, declaration.value);
    }
  }
}

void apply_font_style(TextStyle& style, std::string_view value) {
  if (keyword_is(value, "italic") || keyword_is(value, "oblique")) {
    style.italic = true;
  } else if (keyword_is(value, "normal")) {
    style.italic = false;
  }
}

void apply_font_weight(TextStyle& style, std::string_view value) {
  if (keyword_is(value, "bold") || keyword_is(value, "bolder")) {
    style.bold = true;
  } else if (keyword_is(value, "normal") || keyword_is(value, "lighter")) {
    style.bold = false;
  } else if (const auto weight = parse_css_number(trim(value))) {
    style.bold = *weight >= 600.0f;
  }
}

void apply_text_declarations(TextStyle& style, const PropertyList& declarations,
                             float parent_size_pt, bool inline_level) {
  if (declarations.empty()) return;
  if (const auto font = declarations.get(CssProperty::font)) {
    std::vector<std::string_view> words;
    for_each_word(*font, [&](std::string_view word) { words.push_back(word); });
    for (size_t i = 0; i < words.size(); ++i) {
      const auto size = parse_font_size(words[i].substr(0, words[i].find('/')), parent_size_pt);
      if (!size) continue;
      for (size_t j = 0; j < i; ++j) {
        apply_font_style(style, words[j]);
        apply_font_weight(style, words[j]);
      }
      style.size_pt = size;
      std::string family;
      for (size_t j = i + 1; j < words.size(); ++j) {
        if (!family.empty()) family += ' ';
        family += words[j];
      }
      if (auto cleaned = sanitize_font_family(family)) style.font_family = std::move(cleaned);
      break;
    }
  }
  if (const auto family = declarations.get(CssProperty::font_family)) {
    if (auto cleaned = sanitize_font_family(*family)) style.font_family = std::move(cleaned);
  }
  if (const auto size = declarations.get(CssProperty::font_size)) {
    if (const auto points = parse_font_size(*size, parent_size_pt)) style.size_pt = points;
  }
  if (const auto weight = declarations.get(CssProperty::font_weight))
    apply_font_weight(style, *weight);
  if (const auto font_style = declarations.get(CssProperty::font_style)) {
    apply_font_style(style, *font_style);
  }
  if (const auto decoration = declarations.get(CssProperty::text_decoration)) {
    apply_decoration(style, *decoration);
  }
  if (const auto decoration = declarations.get(CssProperty::text_decoration_line)) {
    apply_decoration(style, *decoration);
  }
  if (const auto color = declarations.get(CssProperty::color)) {
    if (const auto parsed = parse_css_color(*color)) style.color = parsed;
  }
  if (!inline_level) return;

  std::optional<Color> highlight;
  if (const auto value = declarations.get(CssProperty::background_color)) {
    highlight = parse_css_color(*value);
  }
  if (!highlight) {
    if (const auto value = declarations.get(CssProperty::background)) {
      highlight = find_color_in_value(*value);
    }
  }
  if (highlight) {
    if (highlight->a == 0) {
      style.highlight.reset();
    } else {
      style.highlight = highlight;
    }
  }
  if (const auto align = declarations.get(CssProperty::vertical_align)) {
    if (keyword_is(*align, "sub")) {
      style.subscript = true;
    } else if (keyword_is(*align, "super")) {
      style.superscript = true;
    } else if (keyword_is(*align, "baseline")) {
      style.subscript = false;
      style.superscript = false;
    }
  }
}

bool is_visible_border(std::string_view value) {
  static constexpr std::string_view kStyles[] = {"solid",  "ridge",  "inset",  "dashed",
                                                 "dotted", "double", "groove", "outset"};
  const std::string lower = base::ascii_lower(value);
  bool styled = false;
  bool cancelled = false;
  for_each_word(lower, [&](std::string_view word) {
    if (std::find(std::begin(kStyles), std::end(kStyles), word) != std::end(kStyles)) styled = true;
    if (word == "0" || word == "0px" || word == "none" || word == "hidden") cancelled = true;
  });
  return styled && !cancelled;
}

BoxStyle compute_box_style(const PropertyList& declarations, float font_px) {
  BoxStyle box;
  if (declarations.empty()) return box;
  if (const auto align = declarations.get(CssProperty::text_align))
    box.align = parse_text_align(*align);

  std::optional<float> top, bottom, left, padding;
  if (const auto margin = declarations.get(CssProperty::margin)) {
    const auto values = parse_length_list(*margin, font_px);
    switch (values.size()) {
      case 0:
        break;
      case 1:
        top = bottom = left = values[0];
        break;
      case 2:
        top = bottom = values[0];
        left = values[1];
        break;
      case 3:
        top = values[0];
        left = values[1];
        bottom = values[2];
        break;
      default:
        top = values[0];
        bottom = values[2];
        left = values[3];
        break;
    }
  }
  if (const auto shorthand = declarations.get(CssProperty::padding)) {
    const auto values = parse_length_list(*shorthand, font_px);
    if (values.size() == 1) {
      padding = values[0];
    } else if (values.size() == 2 || values.size() == 3) {
      padding = values[1];
    } else if (values.size() >= 4) {
      padding = values[3];
    }
  }
  top = longhand_length(declarations.get(CssProperty::margin_top), font_px, top);
  bottom = longhand_length(declarations.get(CssProperty::margin_bottom), font_px, bottom);
  left = longhand_length(declarations.get(CssProperty::margin_left), font_px, left);
  padding = longhand_length(declarations.get(CssProperty::padding_left), font_px, padding);
  box.margin_top_px = top;
  box.margin_bottom_px = bottom;
  box.indent_px = left.value_or(0.0f) + padding.value_or(0.0f);

  if (const auto line_height = declarations.get(CssProperty::line_height)) {
    const std::string_view value = trim(*line_height);
    if (keyword_is(value, "normal")) {
      box.line_height = LineHeightSetting::Normal;
    } else if (const auto number = parse_css_number(value)) {
      box.line_height = LineHeightSetting::Factor;
      box.line_height_factor = std::clamp(*number, 0.0f, 100.0f);
    } else if (const auto length = parse_css_length(value, font_px)) {
      if (length->unit == CssLength::Unit::Percent) {
        box.line_height = LineHeightSetting::Factor;
        box.line_height_factor = std::clamp(length->value / 100.0f, 0.0f, 100.0f);
      } else if (font_px > 0) {
        box.line_height = LineHeightSetting::Factor;
        box.line_height_factor = std::clamp(length->value / font_px, 0.0f, 100.0f);
      }
    }
  }

  std::optional<Color> background;
  if (const auto value = declarations.get(CssProperty::background_color)) {
    background = parse_css_color(*value);
  }
  if (!background) {
    if (const auto value = declarations.get(CssProperty::background)) {
      background = find_color_in_value(*value);
    }
  }
  if (background && background->a > 0) box.background = background;

  auto absolute = [&](CssProperty property) -> std::optional<float> {
    const auto value = declarations.get(property);
    if (!value) return std::nullopt;
    const auto length = parse_css_length(*value, font_px);
    if (!length || length->unit != CssLength::Unit::Px || length->value < 0) return std::nullopt;
    return length->value;
  };
  box.width_px = absolute(CssProperty::width);
  box.height_px = absolute(CssProperty::height);

  const auto display = declarations.get(CssProperty::display);
  const auto mso_hide = declarations.get(CssProperty::mso_hide);
  box.hidden =
      (display && keyword_is(*display, "none")) || (mso_hide && keyword_is(*mso_hide, "all"));

  auto visible = [&](CssProperty property) {
    const auto value = declarations.get(property);
    return value && is_visible_border(*value);
  };
  box.border_top = visible(CssProperty::border_top) || visible(CssProperty::border_top_style);
  box.border = visible(CssProperty::border) || visible(CssProperty::border_style);

  if (const auto white_space = declarations.get(CssProperty::white_space)) {
    auto is = [&](std::string_view keyword) { return keyword_is(*white_space, keyword); };
    if (is("pre") || is("pre-wrap") || is("pre-line") || is("break-spaces")) {
      box.white_space = WhiteSpaceSetting::Preserve;
    } else if (is("normal") || is("nowrap")) {
      box.white_space = WhiteSpaceSetting::Collapse;
    }
  }
  return box;
}

namespace {

// The first value of the attribute of known name `slot`.
std::string_view first_value(std::span<const AttributeView> attributes, size_t slot) {
  for (const auto& attribute : attributes) {
    if (static_cast<size_t>(attribute.known) == slot) return attribute.value;
  }
  return {};
}

// The key of an element: its style reads the first value of each attribute by known name.
void fill_memo_key(uint32_t parent, Tag tag, std::string_view name,
                   std::span<const AttributeView> attributes, StyleMemo::Key& key) {
  key.parent = parent;
  key.tag = tag;
  key.attributes = attributes;
  const std::hash<std::string_view> text_hash;
  size_t hash = (size_t{parent} << 16) ^ static_cast<size_t>(tag);
  if (tag == Tag::Other) {
    key.name = name;
    hash ^= text_hash(name);
  }
  uint16_t present = 0;
  for (const auto& attribute : attributes) {
    const auto slot = static_cast<size_t>(attribute.known);
    if (slot >= kStyleAttributeCount || (present & (1u << slot)) != 0) continue;
    present = static_cast<uint16_t>(present | (1u << slot));
    hash = (hash ^ (slot + 1)) * 0x100000001b3ULL + text_hash(attribute.value);
  }
  key.present = present;
  key.hash = hash;
}

std::optional<ElementStyle> compute_uncached(ConversionContext& context, Tag tag,
                                             std::string_view name,
                                             std::span<const AttributeView> attributes,
                                             const ElementStyle& parent, bool& memoizable) {
  const float parent_pt = parent.text_style.size_pt.value_or(context.default_size_pt);
  ElementDeclarations declarations;
  collect_declarations(context, tag, name, attributes, declarations);
  memoizable = declarations.match_cached;

  TextStyle text_style = parent.text_style;
  apply_tag_effects(tag, attributes, parent_pt, text_style);
  const bool block_level = is_block_level(tag);
  apply_text_declarations(text_style, declarations.list, parent_pt, !block_level);
  BoxStyle box = compute_box_style(
      declarations.list, text_style.size_pt.value_or(context.default_size_pt) * 4.0f / 3.0f);
  if (box.hidden) return std::nullopt;

  ElementStyle style;
  style.text_style = std::move(text_style);
  style.line_height = parent.line_height;
  style.link = parent.link;
  style.indent_px = parent.indent_px;
  style.preformatted = parent.preformatted;
  style.align = parent.align;
  if (box.white_space != WhiteSpaceSetting::NotGiven) {
    style.preformatted = box.white_space == WhiteSpaceSetting::Preserve;
  }
  if (block_level) {
    if (box.align) {
      style.align = *box.align;
    } else if (tag == Tag::center) {
      style.align = Align::Center;
    }
    if (box.line_height == LineHeightSetting::Normal) {
      style.line_height.reset();
    } else if (box.line_height == LineHeightSetting::Factor) {
      style.line_height = box.line_height_factor;
    }
  }
  style.box = std::move(box);
  return style;
}

// The derived style of `style` (kind 1: indentation, 2: alignment, with its value) from the
// memo, made by `change` on first use.
template <typename Change>
const ElementStyle& derived_style(ConversionContext& context, const ElementStyle& style,
                                  uint32_t kind, uint32_t value,
                                  std::optional<ElementStyle>& scratch, Change&& change) {
  StyleMemo& memo = context.style_memo;
  if (style.memo_id != 0) {
    const StyleMemo::Derived key{style.memo_id, kind, value};
    if (const auto it = memo.derived.find(key); it != memo.derived.end()) return it->second;
    if (memo.derived.size() < memo.capacity) {
      ElementStyle derived = style;
      change(derived);
      derived.memo_id = memo.next_id++;
      return memo.derived.emplace(key, std::move(derived)).first->second;
    }
  }
  scratch = style;
  change(*scratch);
  scratch->memo_id = 0;
  return *scratch;
}

}  // namespace

size_t StyleMemo::KeyHash::operator()(const Key& key) const {
  return key.hash;
}

bool operator==(const StyleMemo::Key& a, const StyleMemo::Key& b) {
  if (a.hash != b.hash || a.parent != b.parent || a.tag != b.tag || a.present != b.present ||
      a.name != b.name) {
    return false;
  }
  uint16_t seen = 0;
  for (const auto& attribute : a.attributes) {
    const auto slot = static_cast<size_t>(attribute.known);
    if (slot >= kStyleAttributeCount || (seen & (1u << slot)) != 0) continue;
    seen = static_cast<uint16_t>(seen | (1u << slot));
    if (attribute.value != first_value(b.attributes, slot)) return false;
  }
  return true;
}

size_t StyleMemo::DerivedHash::operator()(const Derived& key) const {
  return static_cast<size_t>((uint64_t{key.base} * 0x9E3779B97F4A7C15ULL) ^
                             (uint64_t{key.kind} << 32) ^ key.value);
}

const ElementStyle& derive_with_indent(ConversionContext& context, const ElementStyle& style,
                                       float indent_px, std::optional<ElementStyle>& scratch) {
  if (style.indent_px == indent_px) return style;
  uint32_t bits;
  std::memcpy(&bits, &indent_px, sizeof bits);
  return derived_style(context, style, 1, bits, scratch,
                       [&](ElementStyle& s) { s.indent_px = indent_px; });
}

const ElementStyle& derive_with_align(ConversionContext& context, const ElementStyle& style,
                                      Align align, std::optional<ElementStyle>& scratch) {
  if (style.align == align) return style;
  return derived_style(context, style, 2, static_cast<uint32_t>(align), scratch,
                       [&](ElementStyle& s) { s.align = align; });
}

const ElementStyle* find_element_style(ConversionContext& context, Tag tag, std::string_view name,
                                       std::span<const AttributeView> attributes,
                                       const ElementStyle& parent,
                                       std::optional<ElementStyle>& scratch) {
  StyleMemo& memo = context.style_memo;
  StyleMemo::Key key;
  if (parent.memo_id != 0) {
    fill_memo_key(parent.memo_id, tag, name, attributes, key);
    if (const auto it = memo.styles.find(key); it != memo.styles.end()) {
      return it->second ? &*it->second : nullptr;
    }
  }
  bool memoizable = false;
  scratch = compute_uncached(context, tag, name, attributes, parent, memoizable);
  if (scratch) scratch->memo_id = 0;
  if (parent.memo_id != 0 && memoizable && memo.styles.size() < memo.capacity) {
    if (scratch) scratch->memo_id = memo.next_id++;
    const auto& stored = memo.styles.emplace(key, std::move(scratch)).first->second;
    scratch.reset();
    return stored ? &*stored : nullptr;
  }
  return scratch ? &*scratch : nullptr;
}

std::optional<ElementStyle> compute_element_style(ConversionContext& context, Tag tag,
                                                  std::string_view name,
                                                  std::span<const AttributeView> attributes,
                                                  const ElementStyle& parent) {
  std::optional<ElementStyle> scratch;
  const ElementStyle* style = find_element_style(context, tag, name, attributes, parent, scratch);
  if (style == nullptr) return std::nullopt;
  return *style;
}

namespace {

float given_margin(std::optional<float> margin) {
  return margin ? std::max(*margin, 0.0f) : 0.0f;
}

}  // namespace

ParaStyle paragraph_style(const ElementStyle& style, float default_size_pt) {
  ParaStyle para = heading_style(style);
  if (!style.box.margin_bottom_px) {
    para.space_after_px =
        std::max(style.text_style.size_pt.value_or(default_size_pt) * 4.0f / 3.0f, 0.0f);
  }
  return para;
}

ParaStyle heading_style(const ElementStyle& style) {
  ParaStyle para;
  para.align = style.align;
  para.line_height = style.line_height;
  para.indent_px = std::max(style.box.indent_px + style.indent_px, 0.0f);
  para.space_before_px = given_margin(style.box.margin_top_px);
  para.space_after_px = given_margin(style.box.margin_bottom_px);
  para.background = style.box.background;
  return para;
}

ParaStyle plain_content_style(const ElementStyle& style) {
  ParaStyle para;
  para.align = style.align;
  para.line_height = style.line_height;
  return para;
}

ParaStyle container_box_style(const ElementStyle& style) {
  ParaStyle para;
  para.align = style.align;
  para.indent_px = std::max(style.box.indent_px, 0.0f);
  para.space_before_px = given_margin(style.box.margin_top_px);
  para.space_after_px = given_margin(style.box.margin_bottom_px);
  para.background = style.box.background;
  return para;
}

ParaStyle list_item_style(const ElementStyle& item) {
  ParaStyle para = plain_content_style(item);
  para.indent_px = std::max(item.box.indent_px, 0.0f);
  para.space_before_px = given_margin(item.box.margin_top_px);
  para.space_after_px = given_margin(item.box.margin_bottom_px);
  return para;
}

DocumentStyle compute_document_style(ConversionContext& context,
                                     std::span<const AttributeView> body_attributes) {
  DocumentStyle document;
  ElementDeclarations declarations;
  collect_declarations(context, Tag::body, "body", body_attributes, declarations);
  apply_text_declarations(document.base, declarations.list, 12.0f, false);
  document.default_size_pt = document.base.size_pt.value_or(12.0f);
  const BoxStyle box = compute_box_style(declarations.list, document.default_size_pt * 4.0f / 3.0f);
  document.background = box.background;

  ElementStyle& root = document.root;
  root.memo_id = context.style_memo.next_id++;
  if (box.line_height == LineHeightSetting::Factor) root.line_height = box.line_height_factor;
  root.preformatted = box.white_space == WhiteSpaceSetting::Preserve;
  root.align = box.align.value_or(Align::Start);
  document.root_paragraph = plain_content_style(root);
  return document;
}

}  // namespace qm::html
