#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/css_color.h"
#include "html/html_tree.h"
#include "html/style_sheet.h"
#include "model/doc.h"

namespace qm::html {

enum class LineHeightSetting { NotGiven, Normal, Factor };
enum class WhiteSpaceSetting { NotGiven, Collapse, Preserve };

// An element's own box properties, from its declarations alone; never inherited. Lengths
// are CSS pixels.
struct BoxStyle {
  std::optional<float> margin_top_px;
  std::optional<float> margin_bottom_px;
  std::optional<float> width_px;  // absolute lengths of 0 or more only
  std::optional<float> height_px;
  LineHeightSetting line_height = LineHeightSetting::NotGiven;
  float line_height_factor = 0;     // for LineHeightSetting::Factor
  float indent_px = 0;              // left margin plus left padding
  std::optional<Color> background;  // never fully transparent
  bool hidden = false;              // the element and its content are left out
  bool border_top = false;
  bool border = false;
  WhiteSpaceSetting white_space = WhiteSpaceSetting::NotGiven;
  std::optional<model::Align> align;
};

// The computed style of an element: what its text runs carry and what it hands down to the
// paragraphs created inside it.
struct ElementStyle {
  model::TextStyle text_style;
  std::optional<float> line_height;
  std::shared_ptr<const std::string> link;  // the link address in force, shared by the content
  float indent_px = 0;
  bool preformatted = false;  // white space and line ends of text are kept
  model::Align align = model::Align::Start;
  BoxStyle box;
  // Styles with the same non-zero id are equal; 0 when the style has no known identity.
  uint32_t memo_id = 0;
};

// Remembers computed styles by the parent's identity, the element's name and the attributes
// that style reads, since mail repeats the same elements with the same attributes over and
// over. A hit gives exactly what computing would.
struct StyleMemo {
  // Two keys are equal when parent, tag, name and the first value of each attribute that
  // style reads are. The attributes are the element's own, borrowed from the tree.
  struct Key {
    uint32_t parent = 0;
    Tag tag = Tag::Other;
    uint16_t present = 0;   // bit i: the attribute of AttributeName i is given
    std::string_view name;  // for elements outside the tag list
    std::span<const AttributeView> attributes;
    size_t hash = 0;  // of all of the above

    friend bool operator==(const Key& a, const Key& b);
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Derived {
    uint32_t base;
    uint32_t kind;
    uint32_t value;

    friend bool operator==(const Derived&, const Derived&) = default;
  };
  struct DerivedHash {
    size_t operator()(const Derived& key) const;
  };

  std::unordered_map<Key, std::optional<ElementStyle>, KeyHash> styles;
  std::unordered_map<Derived, ElementStyle, DerivedHash> derived;
  uint32_t next_id = 1;
  size_t capacity = 16384;  // entries of each map; only tests choose another
};
// The state of one HTML-to-document conversion that style computation shares. Texts it
// borrows belong to the tree, which outlives it.
struct ConversionContext {
  const HtmlDom* tree = nullptr;
  StyleSheet style_sheet;
  std::unordered_map<ElementKey, MatchedProperties, ElementKeyHash> match_cache;
  uint64_t match_budget = 20'000'000;
  uint64_t href_budget = 16 * 1024 * 1024;  // link-address bytes still allowed
  float default_size_pt = 12;
  // Parsed style attributes by their text: mail repeats the same few styles on every element.
  std::unordered_map<std::string_view, std::vector<Declaration>> style_attribute_cache;
  StyleMemo style_memo;
  // Levels of stored nesting still free for quotes, containers, lists and tables.
  unsigned nesting_room = 0;
  // True when the document serves only for its plain text: text runs then carry no style
  // (adjacent runs join) and pictures no address.
  bool plain_text_only = false;
};

inline constexpr size_t kMaxMatchCacheKeys = 4096;
inline constexpr size_t kMaxStyleAttributeBytes = 65536;
inline constexpr size_t kMaxStyleAttributeCacheEntries = 4096;

// The declarations of an element and the texts they borrow. It stays where it is made:
// the list points into its own members.
struct ElementDeclarations {
  ElementDeclarations() = default;
  ElementDeclarations(const ElementDeclarations&) = delete;
  ElementDeclarations& operator=(const ElementDeclarations&) = delete;

  PropertyList list;
  std::string background_color;
  std::string color;
  std::string width;
  std::string height;
  bool match_cached = true;  // the style sheet's matches came from the cache (or none)
  const std::vector<Declaration>* inline_declarations = nullptr;
  std::vector<Declaration> uncached_declarations;
};

// Fills `out` with the element's declarations: presentational attributes, then the style
// sheet's normal declarations, the style attribute's, and the important ones of each.
void collect_declarations(ConversionContext& context, Tag tag, std::string_view name,
                          std::span<const AttributeView> attributes, ElementDeclarations& out);

// The computed style of an element inside `parent`, or nothing when it is hidden.
std::optional<ElementStyle> compute_element_style(ConversionContext& context, Tag tag,
                                                  std::string_view name,
                                                  std::span<const AttributeView> attributes,
                                                  const ElementStyle& parent);

// compute_element_style without a copy: the memo's own style, or `scratch` when the style is
// not remembered; nothing when the element is hidden. Memo styles live as long as the context.
const ElementStyle* find_element_style(ConversionContext& context, Tag tag, std::string_view name,
                                       std::span<const AttributeView> attributes,
                                       const ElementStyle& parent,
                                       std::optional<ElementStyle>& scratch);

// `style` with another indentation or alignment: the style itself when nothing changes, the
// memo's copy when the style has an identity, else `scratch`.
const ElementStyle& derive_with_indent(ConversionContext& context, const ElementStyle& style,
                                       float indent_px, std::optional<ElementStyle>& scratch);
const ElementStyle& derive_with_align(ConversionContext& context, const ElementStyle& style,
                                      model::Align align, std::optional<ElementStyle>& scratch);

// Applies the font, decoration, colour and (inline elements only) highlight and
// vertical-align declarations to a text style.
void apply_text_declarations(model::TextStyle& style, const PropertyList& declarations,
                             float parent_size_pt, bool inline_level);

// The box properties of the declarations; `font_px` is the em of lengths.
BoxStyle compute_box_style(const PropertyList& declarations, float font_px);

void apply_font_style(model::TextStyle& style, std::string_view value);
void apply_font_weight(model::TextStyle& style, std::string_view value);

// True when a border value names a visible style and no zero width or "none".
bool is_visible_border(std::string_view value);

bool is_block_container(Tag tag);
bool is_heading(Tag tag);
bool is_block_level(Tag tag);

// Paragraph styles of the block-producing elements (S: the element's style, B: its box).
model::ParaStyle paragraph_style(const ElementStyle& style, float default_size_pt);  // "p"
model::ParaStyle heading_style(const ElementStyle& style);        // headings, other blocks
model::ParaStyle plain_content_style(const ElementStyle& style);  // quotes, lists, cells
model::ParaStyle container_box_style(const ElementStyle& style);  // a box with a background
model::ParaStyle list_item_style(const ElementStyle& item);

// The document-level style, from the attributes of the body start tags.
struct DocumentStyle {
  model::TextStyle base;
  std::optional<Color> background;
  float default_size_pt = 12;
  ElementStyle root;
  model::ParaStyle root_paragraph;
};
DocumentStyle compute_document_style(ConversionContext& context,
                                     std::span<const AttributeView> body_attributes);

}  // namespace qm::html
