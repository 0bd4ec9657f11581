#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::html {

// The CSS properties the conversion understands; declarations of any other are dropped.
enum class CssProperty : uint8_t {
  background,
  background_color,
  border,
  border_style,
  border_top,
  border_top_style,
  color,
  display,
  font,
  font_family,
  font_size,
  font_style,
  font_weight,
  height,
  line_height,
  margin,
  margin_bottom,
  margin_left,
  margin_top,
  mso_hide,
  padding,
  padding_left,
  text_align,
  text_decoration,
  text_decoration_line,
  vertical_align,
  white_space,
  width,
};
inline constexpr size_t kCssPropertyCount = 28;

// The property of an ASCII lower-case name ("font-size"), or nothing when unsupported.
std::optional<CssProperty> css_property_from_name(std::string_view name);
std::string_view css_property_name(CssProperty property);

struct Declaration {
  CssProperty property;
  std::string value;  // trimmed, without "!important"
  bool important = false;

  friend bool operator==(const Declaration&, const Declaration&) = default;
};

// Properties with one value each, in the order in which they were first set. Values are
// borrowed: whatever holds their text must outlive the list.
class PropertyList {
 public:
  // Replaces the value of a property already present (keeping its place) or appends it.
  void set(CssProperty property, std::string_view value);
  std::optional<std::string_view> get(CssProperty property) const;
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  CssProperty property_at(size_t i) const { return entries_[i].property; }
  std::string_view value_at(size_t i) const { return entries_[i].value; }

 private:
  struct Entry {
    CssProperty property;
    std::string_view value;
  };
  std::array<Entry, kCssPropertyCount> entries_{};
  std::array<uint8_t, kCssPropertyCount> position_{};  // 1 + index in entries_, 0 when unset
  uint8_t size_ = 0;
};

// One selector of a rule set: a tag or "*", then any number of "#id" and ".class" parts.
struct StyleRule {
  std::vector<std::string> ids;      // lower-cased, in selector order
  std::vector<std::string> classes;  // lower-cased, in selector order
  std::optional<std::string> tag;    // ASCII lower-cased; none for "*" or no tag
  uint32_t order = 0;                // position in the sheet's rules
  uint32_t block = 0;                // position of its declarations in the sheet's blocks
};

// The rule sets of the style elements of one document, indexed so that an element only
// examines rules that can match it. Bounded: 1 MiB of style text, 10,000 rules, 64 rules per
// index key, 256 declarations per block.
struct StyleSheet {
  std::vector<StyleRule> rules;
  std::vector<std::vector<Declaration>> blocks;  // shared by the selectors of one rule set
  std::vector<uint32_t> universal;
  std::unordered_map<std::string, std::vector<uint32_t>> by_id;     // by first id
  std::unordered_map<std::string, std::vector<uint32_t>> by_class;  // no id: by first class
  std::unordered_map<std::string, std::vector<uint32_t>> by_tag;    // neither: by tag
  uint64_t bytes_taken = 0;
};

inline constexpr uint64_t kMaxStyleBytes = 1024 * 1024;
inline constexpr size_t kMaxStyleRules = 10'000;
inline constexpr size_t kMaxRulesPerKey = 64;
inline constexpr size_t kMaxDeclarations = 256;

// What selector matching needs of an element.
struct ElementKey {
  std::string tag;
  std::vector<std::string> classes;  // lower-cased, sorted by bytes, unique, at most 64
  std::optional<std::string> id;     // trimmed and lower-cased; none when empty

  friend bool operator==(const ElementKey&, const ElementKey&) = default;
};

struct ElementKeyHash {
  size_t operator()(const ElementKey& key) const;
};

// The declarations of every rule that matched, by cascade order: each property holds the
// value of the most specific, latest rule.
struct MatchedProperties {
  PropertyList normal;
  PropertyList important;
};

// Adds the rule sets of one style element's text (comments, at-rules and unsupported
// selectors skipped) until the sheet's byte and rule limits are reached.
void add_style_text(StyleSheet& sheet, std::string_view text);

// The supported declarations of a declaration block or "style" attribute, in order,
// duplicates included; at most 256.
std::vector<Declaration> parse_declarations(std::string_view text);

// The text with every "/* ... */" comment replaced by a space; an unterminated comment
// removes the rest.
std::string strip_css_comments(std::string_view text);

ElementKey make_element_key(std::string_view tag, std::optional<std::string_view> id,
                            std::optional<std::string_view> class_attribute);

bool rule_matches(const StyleRule& rule, const ElementKey& key);

// The declarations of the rules that match the element. Each candidate rule and each applied
// declaration costs one unit of `budget`; with the budget spent, nothing more is applied.
MatchedProperties match_element(const StyleSheet& sheet, const ElementKey& key, uint64_t& budget);

}  // namespace qm::html
