#include "html/style_sheet.h"

#include <algorithm>
#include <iterator>

#include "base/ascii.h"
#include "base/fnv.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "html/css_color.h"
#include "html/trim.h"

namespace qm::html {

namespace {

constexpr std::string_view kPropertyNames[] = {
    "background",
    "background-color",
    "border",
    "border-style",
    "border-top",
    "border-top-style",
    "color",
    "display",
    "font",
    "font-family",
    "font-size",
    "font-style",
    "font-weight",
    "height",
    "line-height",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-top",
    "mso-hide",
    "padding",
    "padding-left",
    "text-align",
    "text-decoration",
    "text-decoration-line",
    "vertical-align",
    "white-space",
    "width",
};
static_assert(std::size(kPropertyNames) == kCssPropertyCount);

constexpr size_t kMaxClassNames = 64;

bool is_css_space(char c) {
  return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool is_identifier_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return base::is_ascii_alnum(c) || c == '-' || c == '_' || u >= 0x80;
}

std::string_view read_identifier(std::string_view text, size_t& pos) {
  const size_t start = pos;
  while (pos < text.size() && is_identifier_byte(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Lower-cases an id or class name; most are ASCII and need no Unicode mapping.
std::string lower_name(std::string_view name) {
  return base::to_lower(name);
}

std::optional<StyleRule> parse_selector(std::string_view piece) {
  StyleRule rule;
  size_t pos = 0;
  if (pos < piece.size() && piece[pos] == '*') {
    ++pos;
  } else if (const auto tag = read_identifier(piece, pos); !tag.empty()) {
    rule.tag = base::ascii_lower(tag);
  }
  while (pos < piece.size()) {
    const char marker = piece[pos];
    if (marker != '#' && marker != '.') return std::nullopt;
    ++pos;
    const auto name = read_identifier(piece, pos);
    if (name.empty()) return std::nullopt;
    (marker == '#' ? rule.ids : rule.classes).push_back(lower_name(name));
  }
  return rule;
}

// Replaces every occurrence of `pattern` by one space.
std::string replace_with_space(std::string text, std::string_view pattern) {
  if (text.find(pattern) == std::string::npos) return text;
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t found = text.find(pattern, pos);
    if (found == std::string::npos) break;
    out.append(text, pos, found - pos);
    out.push_back(' ');
    pos = found + pattern.size();
  }
  out.append(text, pos);
  return out;
}

// Keeps the latest declaration of each (property, importance) pair, at its own position.
std::vector<Declaration> without_duplicates(std::vector<Declaration> declarations) {
  std::array<size_t, kCssPropertyCount * 2> latest;
  latest.fill(SIZE_MAX);
  for (size_t i = 0; i < declarations.size(); ++i) {
    latest[static_cast<size_t>(declarations[i].property) * 2 + declarations[i].important] = i;
  }
  std::vector<Declaration> kept;
  kept.reserve(declarations.size());
  for (size_t i = 0; i < declarations.size(); ++i) {
    if (latest[static_cast<size_t>(declarations[i].property) * 2 + declarations[i].important] ==
        i) {
      kept.push_back(std::move(declarations[i]));
    }
  }
  return kept;
}

void add_rule_set(StyleSheet& sheet, std::string_view prelude, std::string_view body) {
  std::vector<Declaration> declarations = without_duplicates(parse_declarations(body));
  if (declarations.empty()) return;
  const auto block = static_cast<uint32_t>(sheet.blocks.size());
  bool added = false;
  for (const std::string_view raw : split_unquoted(prelude, ',')) {
    const std::string_view piece = trim(raw);
    if (piece.empty()) continue;
    auto rule = parse_selector(piece);
    if (!rule) continue;
    if (sheet.rules.size() >= kMaxStyleRules) break;
    std::vector<uint32_t>* index;
    if (!rule->ids.empty()) {
      index = &sheet.by_id[rule->ids.front()];
    } else if (!rule->classes.empty()) {
      index = &sheet.by_class[rule->classes.front()];
    } else if (rule->tag) {
      index = &sheet.by_tag[*rule->tag];
    } else {
      index = &sheet.universal;
    }
    if (index->size() >= kMaxRulesPerKey) continue;
    rule->order = static_cast<uint32_t>(sheet.rules.size());
    rule->block = block;
    index->push_back(rule->order);
    sheet.rules.push_back(std::move(*rule));
    added = true;
  }
  if (added) sheet.blocks.push_back(std::move(declarations));
}

}  // namespace

std::optional<CssProperty> css_property_from_name(std::string_view name) {
  for (size_t i = 0; i < kCssPropertyCount; ++i) {
    if (kPropertyNames[i] == name) return static_cast<CssProperty>(i);
  }
  return std::nullopt;
}

std::string_view css_property_name(CssProperty property) {
  return kPropertyNames[static_cast<size_t>(property)];
}

void PropertyList::set(CssProperty property, std::string_view value) {
  const auto p = static_cast<size_t>(property);
  if (position_[p] != 0) {
    entries_[position_[p] - 1].value = value;
    return;
  }
  entries_[size_] = {property, value};
  position_[p] = ++size_;
}

std::optional<std::string_view> PropertyList::get(CssProperty property) const {
  const uint8_t position = position_[static_cast<size_t>(property)];
  if (position == 0) return std::nullopt;
  return entries_[position - 1].value;
}

std::string strip_css_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    const size_t open = text.find("/*", pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const size_t close = text.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    out.push_back(' ');
    pos = close + 2;
  }
  return out;
}

std::vector<Declaration> parse_declarations(std::string_view text) {
  std::vector<Declaration> declarations;
  std::string stripped;
  if (text.find("/*") != std::string_view::npos) {
    stripped = strip_css_comments(text);
    text = stripped;
  }
  for (const std::string_view piece : split_unquoted(text, ';')) {
    if (declarations.size() >= kMaxDeclarations) break;
    const size_t colon = piece.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view raw_name = trim(piece.substr(0, colon));
    // Every supported name is at most 20 characters; lower-case it on the stack.
    char lower[20];
    if (raw_name.empty() || raw_name.size() > sizeof lower) continue;
    for (size_t i = 0; i < raw_name.size(); ++i) {
      const char c = raw_name[i];
      lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    const auto property = css_property_from_name(std::string_view(lower, raw_name.size()));
    if (!property) continue;
    std::string_view value = trim(piece.substr(colon + 1));
    bool important = false;
    if (const size_t bang = value.rfind('!');
        bang != std::string_view::npos &&
        base::equals_ignore_ascii_case(trim(value.substr(bang + 1)), "important")) {
      value = trim(value.substr(0, bang));
      important = true;
    }
    if (value.empty()) continue;
    declarations.push_back({*property, std::string(value), important});
  }
  return declarations;
}

void add_style_text(StyleSheet& sheet, std::string_view text) {
  if (sheet.bytes_taken >= kMaxStyleBytes) return;
  text = base::truncate_utf8(text, kMaxStyleBytes - sheet.bytes_taken);
  sheet.bytes_taken += text.size();

  std::string css = replace_with_space(replace_with_space(strip_css_comments(text), "<!--"), "-->");
  const std::string_view all = css;
  size_t pos = 0;
  while (pos < all.size() && sheet.rules.size() < kMaxStyleRules) {
    while (pos < all.size() && (is_css_space(all[pos]) || all[pos] == ';' || all[pos] == '}')) {
      ++pos;
    }
    if (pos >= all.size()) break;
    const size_t start = pos;

    // The prelude runs to the first "{" outside quotes; ";" or "}" before it ends the
    // statement without a block.
    char quote = 0;
    bool discarded = false;
    size_t open = std::string_view::npos;
    for (; pos < all.size(); ++pos) {
      const char c = all[pos];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == ';' || c == '}') {
        discarded = true;
        break;
      } else if (c == '{') {
        open = pos;
        break;
      }
    }
    if (discarded) {
      ++pos;
      continue;
    }
    if (open == std::string_view::npos) break;

    // The block ends at the "}" that balances its "{"; quotes may hold escaped characters.
    size_t depth = 0;
    size_t close = all.size();
    quote = 0;
    for (size_t i = open; i < all.size(); ++i) {
      const char c = all[i];
      if (quote != 0) {
        if (c == '\\') {
          ++i;
        } else if (c == quote) {
          quote = 0;
        }
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (depth == 1) {
          close = i;
          break;
        }
        --depth;
      }
    }
    if (all[start] != '@') {
      const size_t body_end = std::min(close, all.size());
      add_rule_set(sheet, all.substr(start, open - start),
                   all.substr(open + 1, body_end - open - 1));
    }
    pos = close + 1;
  }
}

ElementKey make_element_key(std::string_view tag, std::optional<std::string_view> id,
                            std::optional<std::string_view> class_attribute) {
  ElementKey key;
  key.tag = std::string(tag);
  if (id) {
    std::string lowered = lower_name(trim(*id));
    if (!lowered.empty()) key.id = std::move(lowered);
  }
  if (class_attribute) {
    const std::string_view classes = *class_attribute;
    size_t pos = 0;
    while (pos < classes.size() && key.classes.size() < kMaxClassNames) {
      while (pos < classes.size() && is_css_space(classes[pos])) ++pos;
      const size_t start = pos;
      while (pos < classes.size() && !is_css_space(classes[pos])) ++pos;
      if (pos > start) key.classes.push_back(lower_name(classes.substr(start, pos - start)));
    }
    std::sort(key.classes.begin(), key.classes.end());
    key.classes.erase(std::unique(key.classes.begin(), key.classes.end()), key.classes.end());
  }
  return key;
}

size_t ElementKeyHash::operator()(const ElementKey& key) const {
  uint64_t hash = base::fnv1a64(key.tag);
  auto mix = [&](std::string_view part) { hash = base::fnv1a64(part, hash ^ 0x1f); };
  for (const auto& name : key.classes) mix(name);
  if (key.id) mix(*key.id);
  return static_cast<size_t>(hash);
}

bool rule_matches(const StyleRule& rule, const ElementKey& key) {
  if (rule.tag && *rule.tag != key.tag) return false;
  for (const auto& id : rule.ids) {
    if (!key.id || *key.id != id) return false;
  }
  for (const auto& name : rule.classes) {
    if (!std::binary_search(key.classes.begin(), key.classes.end(), name)) return false;
  }
  return true;
}

MatchedProperties match_element(const StyleSheet& sheet, const ElementKey& key, uint64_t& budget) {
  MatchedProperties matched;
  if (sheet.rules.empty() || budget == 0) return matched;

  std::vector<uint32_t> candidates;
  auto add = [&](const std::unordered_map<std::string, std::vector<uint32_t>>& index,
                 const std::string& name) {
    const auto it = index.find(name);
    if (it != index.end())
      candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  };
  if (key.id && !sheet.by_id.empty()) add(sheet.by_id, *key.id);
  if (!sheet.by_class.empty()) {
    for (const auto& name : key.classes) add(sheet.by_class, name);
  }
  if (!sheet.by_tag.empty()) add(sheet.by_tag, key.tag);
  candidates.insert(candidates.end(), sheet.universal.begin(), sheet.universal.end());
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

  budget -= std::min<uint64_t>(budget, candidates.size());
  std::erase_if(candidates, [&](uint32_t i) { return !rule_matches(sheet.rules[i], key); });
  std::sort(candidates.begin(), candidates.end(), [&](uint32_t a, uint32_t b) {
    const StyleRule& x = sheet.rules[a];
    const StyleRule& y = sheet.rules[b];
    return std::tuple(x.ids.size(), x.classes.size(), x.tag.has_value(), x.order) <
           std::tuple(y.ids.size(), y.classes.size(), y.tag.has_value(), y.order);
  });
  for (const uint32_t i : candidates) {
    const auto& declarations = sheet.blocks[sheet.rules[i].block];
    if (budget < declarations.size()) {
      budget = 0;
      break;
    }
    budget -= declarations.size();
    for (const auto& declaration : declarations) {
      (declaration.important ? matched.important : matched.normal)
          .set(declaration.property, declaration.value);
    }
  }
  return matched;
}

}  // namespace qm::html
