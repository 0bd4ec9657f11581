#include "compose/themes.h"

#include <algorithm>

#include "base/unicode.h"

namespace qm::compose {
namespace {

constexpr std::string_view kThemeSuffix = " Theme";
constexpr uint8_t kAccent1 = 4;

struct ColorSet {
  std::string_view name;
  std::array<uint32_t, 10> rgb;  // slots 2 to 11; slot 0 is black and slot 1 white
};

const std::vector<ColorSet>& color_sets() {
  static const std::vector<ColorSet> kSets{
      {kDefaultThemeName,
       {0x14324A, 0xE8EDF1, 0x1A6894, 0xD8742A, 0x2F8A46, 0x2A9AD4, 0x93398B, 0x5A9E38, 0x1F62B8,
        0x7A4C9E}},
      {kPreviousThemeName,
       {0x3B4658, 0xE9E7E2, 0x4276BE, 0xDD7834, 0x9A9A9A, 0xEFBB21, 0x5A8DCC, 0x6AA346, 0x2B5FC4,
        0x8B4EA6}},
      {kLegacyThemeName,
       {0x223B5B, 0xEEEADD, 0x4B7CBB, 0xBF4F4B, 0x98B85A, 0x7D63A0, 0x47A5C2, 0xF09943, 0x2350BE,
        0x7B4096}},
      {"Grayscale",
       {0x101010, 0xF1F1F1, 0xD9D9D9, 0xB0B0B0, 0x949494, 0x7E7E7E, 0x5D5D5D, 0x4B4B4B, 0x5D5D5D,
        0x8F8F8F}},
      {"Blue Warm",
       {0x23334F, 0xDDE3EB, 0x4B65AA, 0x6B8AC9, 0xA3B7DD, 0x3C5A96, 0x7A6DB2, 0x9B88C5, 0x3E6FC0,
        0x8869B4}},
      {"Blue",
       {0x183F6B, 0xDCEDF8, 0x1270C4, 0x0B9BD6, 0x12C8D4, 0x15C897, 0x79C560, 0xA2BF4A, 0x0E72D0,
        0x6A59B8}},
      {"Blue II",
       {0x345A72, 0xE0E4E6, 0x20A9E0, 0x2881C2, 0x2BC8D2, 0x45B594, 0x418653, 0x649F9B, 0x1F86D0,
        0x5B6FA8}},
      {"Blue Green",
       {0x383646, 0xD0DBE5, 0x3592B6, 0x5AB3BD, 0x77BAA5, 0x7B8A8C, 0x86AAB3, 0x2C82C1, 0x2A7FC0,
        0x6C7F99}},
      {"Green",
       {0x465E51, 0xE2DDD0, 0x569B3C, 0x88B436, 0xBCCB3C, 0x0B9275, 0x4DB1C0, 0x0F88AD, 0x1D79B2,
        0x5F7F93}},
      {"Green Yellow",
       {0x465E51, 0xE8EED8, 0x97C73B, 0x63A13A, 0x3AA46E, 0x46BEA1, 0x50B0CB, 0x53BFF4, 0x2F9BD8,
        0x6B8F6E}},
      {"Yellow",
       {0x3A312B, 0xE4DDDB, 0xF8C412, 0xF38F21, 0xC98A40, 0xE76F1A, 0xE14927, 0x996A6A, 0xC06A1C,
        0x8A5E4B}},
      {"Yellow Orange",
       {0x4D3B31, 0xFAEDCA, 0xEC9F31, 0xA26450, 0xB28A80, 0xC0966E, 0x9E9476, 0xBD752D, 0xB0661E,
        0x84603F}},
      {"Orange",
       {0x626F53, 0xCDDBE8, 0xE08216, 0xBA592E, 0x845642, 0x998259, 0xBFB980, 0x939F89, 0xC96C12,
        0x7C6A52}},
      {"Orange Red",
       {0x686363, 0xE8E4DC, 0xCF4A1B, 0x982E21, 0xA08D6B, 0x936252, 0x8F8486, 0x845E5E, 0xB5401A,
        0x7E5A5A}},
      {"Red Orange",
       {0x504F47, 0xEDEBE2, 0xE34E25, 0xFAB949, 0xB34A28, 0xF9842A, 0xC89A08, 0xAE2804, 0xC84422,
        0x80583E}},
      {"Red",
       {0x333232, 0xE4C046, 0xA13212, 0xD15A19, 0xDC9728, 0xAE9B7E, 0x7E5F53, 0xAE7D4B, 0x9E3618,
        0x7B5848}},
      {"Red Violet",
       {0x464552, 0xD9D9DC, 0xDD3090, 0xC432C8, 0x50A4D8, 0x4975E2, 0x8A72DC, 0xD04A74, 0x4A6ED8,
        0x9A52A8}},
      {"Violet",
       {0x383646, 0xDBD8DC, 0xAA85C3, 0x8886C4, 0x5F7398, 0x6B96AC, 0x86AAB3, 0x718084, 0x6A6BC0,
        0x8A6C9A}},
      {"Violet II",
       {0x612F61, 0xE9E5EA, 0x8F2A8D, 0x9858CE, 0x765FD4, 0x6760B4, 0x48A3E8, 0x5B82D6, 0x6A52C8,
        0x8D4F8A}},
      {"Median",
       {0x765F56, 0xEADCC4, 0x95B4CF, 0xD8814A, 0xA4A982, 0xD4B05E, 0x7DA59C, 0x958B8B, 0x5B88B8,
        0x8A7A72}},
      {"Paper",
       {0x454C28, 0xFDF9CA, 0xA4B393, 0xEFA349, 0xE2B92C, 0xCC93A6, 0x9B86BD, 0x819DC0, 0x6B8A3A,
        0x8C7A4C}},
      {"Marquee",
       {0x5D5D5D, 0xDCDCDC, 0x438AB0, 0xA4B42A, 0xF09103, 0x828282, 0xF9C10A, 0xD95429, 0x2F78BA,
        0x7A6A8A}},
      {"Slipstream",
       {0x222744, 0xB6DBF7, 0x5068C4, 0x60C9EF, 0xA5E555, 0x5FCBAD, 0xFA8125, 0xEC4327, 0x3A64D0,
        0x6E5AA8}},
      {"Aspect",
       {0x333232, 0xE2DDD2, 0xEB800D, 0x9C2A37, 0x1D577A, 0x508344, 0x624977, 0xBC985B, 0x2A63A8,
        0x7C5A80}},
      {"Facet",
       {0x2B3A1F, 0xEEF3E5, 0x8CB63C, 0x2F9B6B, 0x43A0C7, 0x7E6FB3, 0xD45A7A, 0xE9A23B, 0x4A8BC8,
        0x7C6A9E}},
      {"Gallery",
       {0x3A2F2C, 0xEBE6E2, 0xB83D36, 0xD77D39, 0xA8A145, 0x6F8E72, 0x5D7F9C, 0x8A6B8F, 0x3D6FA0,
        0x7D5B78}},
      {"Integral",
       {0x2D3B47, 0xE4EAEE, 0x1D97B8, 0x47B7A8, 0x6FBF6C, 0xA9C24F, 0xE0A83A, 0xD9643A, 0x2283BF,
        0x6F7F9E}},
      {"Ion",
       {0x1F4B4A, 0xDCEFEE, 0x0FA59D, 0x39B8D6, 0x8F6CC9, 0xE26A8F, 0xF2A43C, 0x8CB346, 0x1C8BC4,
        0x6A5AB0}},
      {"Ion Boardroom",
       {0x2E2A54, 0xE2E0F0, 0x4B5FC2, 0x8D58C0, 0x3EA3D5, 0x46B58F, 0xE2903D, 0xD34E6A, 0x3F6FD6,
        0x7A58B0}},
      {"Organic",
       {0x3C4A28, 0xF1EEE0, 0x7C9A3C, 0xB5833F, 0x8E6447, 0x5F8F8A, 0xC0A54C, 0x9C4F3F, 0x4A7A9A,
        0x7F6A52}},
      {"Retrospect",
       {0x4A3A2F, 0xF2ECE4, 0xD98236, 0x8F9F9A, 0x6A8FA8, 0xB9A26B, 0xA65F4E, 0x6D7B5A, 0x4B78A6,
        0x8A6A5A}},
      {"Slice",
       {0x1D2F45, 0xE0E8F1, 0x0B74C4, 0x3FA9D8, 0x22B3A6, 0x7AC24C, 0xF0B33C, 0xE46A3D, 0x1477D0,
        0x6A5AB8}},
      {"Wisp",
       {0x3F3A2F, 0xF4F0E6, 0xA45F3C, 0xC69A3F, 0x8AA54D, 0x5B8C86, 0x6A74A6, 0x9C5F89, 0x4A74A8,
        0x8A6A6A}},
  };
  return kSets;
}

struct FontSet {
  std::string_view name;
  FontPair fonts;
};

const std::vector<FontSet>& font_sets() {
  static const std::vector<FontSet> kSets{
      {kDefaultThemeName, {"Aptos Display", "Aptos"}},
      {kPreviousThemeName, {"Calibri Light", "Calibri"}},
      {kLegacyThemeName, {"Cambria", "Calibri"}},
      {"Calibri", {"Calibri", "Calibri"}},
      {"Arial", {"Arial", "Arial"}},
      {"Corbel", {"Corbel", "Corbel"}},
      {"Candara", {"Candara", "Candara"}},
      {"Franklin Gothic", {"Franklin Gothic Medium", "Franklin Gothic Book"}},
      {"Century Gothic", {"Century Gothic", "Century Gothic"}},
      {"Tw Cen MT", {"Tw Cen MT", "Tw Cen MT"}},
      {"Cambria", {"Cambria", "Cambria"}},
      {"Garamond", {"Garamond", "Garamond"}},
      {"Georgia", {"Georgia", "Georgia"}},
      {"Century Schoolbook", {"Century Schoolbook", "Century Schoolbook"}},
      {"Calibri-Cambria", {"Calibri", "Cambria"}},
      {"Arial-Times New Roman", {"Arial", "Times New Roman"}},
      {"Calibri Light-Constantia", {"Calibri Light", "Constantia"}},
      {"Century Gothic-Palatino Linotype", {"Century Gothic", "Palatino Linotype"}},
      {"Tw Cen MT-Rockwell", {"Tw Cen MT", "Rockwell"}},
      {"Times New Roman-Arial", {"Times New Roman", "Arial"}},
      {"Constantia-Franklin Gothic Book", {"Constantia", "Franklin Gothic Book"}},
      {"Consolas-Verdana", {"Consolas", "Verdana"}},
      {"Arial Black-Arial", {"Arial Black", "Arial"}},
      {"Garamond-TrebuchetMs", {"Garamond", "Trebuchet MS"}},
      {"Gill Sans MT", {"Gill Sans MT", "Gill Sans MT"}},
      {"TrebuchetMs", {"Trebuchet MS", "Trebuchet MS"}},
  };
  return kSets;
}

const std::vector<std::string_view>& effect_sets() {
  static const std::vector<std::string_view> kSets{
      kDefaultThemeName, kLegacyThemeName, "Subtle Solids", "Banded Edge",    "Smokey Glass",
      "Glow Edge",       "Grunge Texture", "Frosted Glass", "Top Shadow",     "Inset",
      "Milk Glass",      "Riblet",         "Reflection",    "Extreme Shadow", "Glossy"};
  return kSets;
}

// The names of the previous default theme: P followed by " Theme".
std::string_view previous_theme_name() {
  static const std::string kName = std::string(kPreviousThemeName) + std::string(kThemeSuffix);
  return kName;
}

// The first entry whose name matches, by the rules of the name lookups.
template <class T, class Name>
const T* find_named(const std::vector<T>& table, std::string_view name, Name name_of) {
  std::string_view wanted = base::trim_white_space(name);
  if (base::equals_ignore_ascii_case(wanted, "default")) wanted = kDefaultThemeName;
  for (const T& entry : table) {
    if (base::equals_ignore_ascii_case(name_of(entry), wanted)) return &entry;
  }
  const std::string_view stripped = base::trim_white_space(strip_theme_suffix(wanted));
  for (const T& entry : table) {
    if (base::equals_ignore_ascii_case(strip_theme_suffix(name_of(entry)), stripped)) return &entry;
  }
  return nullptr;
}

ThemeColors colors_of(const ColorSet& set) {
  ThemeColors colors{model::color_from_rgb(0x000000), model::color_from_rgb(0xFFFFFF)};
  for (size_t i = 0; i < set.rgb.size(); ++i) colors[i + 2] = model::color_from_rgb(set.rgb[i]);
  return colors;
}

model::Color slot_color(const ResolvedTheme& theme, uint8_t slot) {
  return slot < theme.colors.size() ? theme.colors[slot] : model::color_from_rgb(0x000000);
}

void remap_theme_color(std::optional<model::Color>& color, const ResolvedTheme& previous,
                       const ResolvedTheme& next) {
  if (!color) return;
  const auto it = std::find(previous.colors.begin(), previous.colors.end(), *color);
  if (it != previous.colors.end())
    color = next.colors[static_cast<size_t>(it - previous.colors.begin())];
}

void remap_theme_font(model::TextStyle& style, bool heading, const ResolvedTheme& previous,
                      const ResolvedTheme& next) {
  if (!style.font_family) {
    if (heading) style.font_family = next.heading_font;
    return;
  }
  std::string_view first = *style.font_family;
  first = base::trim_white_space(first.substr(0, first.find(',')));
  while (!first.empty() && (first.front() == '"' || first.front() == '\'')) first.remove_prefix(1);
  while (!first.empty() && (first.back() == '"' || first.back() == '\'')) first.remove_suffix(1);
  if (base::equals_ignore_ascii_case(first, previous.heading_font)) {
    style.font_family = next.heading_font;
  } else if (base::equals_ignore_ascii_case(first, previous.body_font)) {
    style.font_family = next.body_font;
  }
}

void visit_list(BlockList& blocks, unsigned depth, const std::function<void(Block&)>& visit) {
  if (depth > kMaxNesting) return;
  for (size_t i = 0; i < blocks.size(); ++i) {
    Block copy = blocks[i];
    visit(copy);
    if (auto* l = std::get_if<ListBlock>(&copy)) {
      for (auto& item : l->items) visit_list(item, depth + 1, visit);
    } else if (auto* q = std::get_if<QuoteBlock>(&copy)) {
      visit_list(q->blocks, depth + 1, visit);
    } else if (auto* c = std::get_if<ContainerBlock>(&copy)) {
      visit_list(c->blocks, depth + 1, visit);
    } else if (auto* t = std::get_if<TableBlock>(&copy)) {
      for (auto& row : t->rows) {
        for (auto& cell : row) visit_list(cell.blocks, depth + 1, visit);
      }
    }
    if (!(copy == blocks[i])) blocks.set(i, std::move(copy));
  }
}

void visit_runs(std::vector<model::Inline>& inlines, unsigned depth,
                const std::function<void(model::TextStyle&)>& visit) {
  if (depth > kMaxLinkDepth) return;
  for (auto& in : inlines) {
    if (auto* t = std::get_if<model::TextInline>(&in)) visit(t->style);
    if (auto* l = std::get_if<model::LinkInline>(&in)) visit_runs(l->children, depth + 1, visit);
  }
}

}  // namespace

const std::vector<BuiltinTheme>& builtin_themes() {
  static const std::vector<BuiltinTheme> kThemes{
      {kDefaultThemeName, kDefaultThemeName, kDefaultThemeName, kDefaultThemeName},
      {previous_theme_name(), kPreviousThemeName, kPreviousThemeName, kDefaultThemeName},
      {"Facet", "Facet", "TrebuchetMs", "Subtle Solids"},
      {"Gallery", "Gallery", "Gill Sans MT", "Banded Edge"},
      {"Integral", "Integral", "Tw Cen MT", "Top Shadow"},
      {"Ion", "Ion", "Century Gothic", "Glow Edge"},
      {"Ion Boardroom", "Ion Boardroom", "Century Gothic", "Glossy"},
      {"Organic", "Organic", "Garamond", "Grunge Texture"},
      {"Retrospect", "Retrospect", "Calibri Light-Constantia", "Inset"},
      {"Slice", "Slice", "Century Gothic-Palatino Linotype", "Frosted Glass"},
      {"Wisp", "Wisp", "Century Schoolbook", "Milk Glass"},
  };
  return kThemes;
}

const std::vector<StyleSet>& builtin_style_sets() {
  using model::Align;
  static const std::vector<StyleSet> kSets{
      {"Default", 4, {20, 16, 14}, 8, 1.08f, false, false, Align::Start, false},
      {"Document", 4, {20, 16, 14}, 8, 1.08f, false, false, Align::Start, false},
      {"Basic (Elegant)", 0, {18, 14, 12}, 10, 1.15f, false, false, Align::Start, false},
      {"Basic (Simple)", 0, {18, 14, 12}, 8, 1.15f, true, false, Align::Start, false},
      {"Basic (Stylish)", 5, {20, 15, 13}, 10, 1.2f, false, false, Align::Start, false},
      {"Black & White (Capitalized)", 0, {18, 14, 12}, 8, 1.08f, true, false, Align::Start, false},
      {"Black & White (Classic)", 0, {20, 15, 13}, 8, 1.15f, true, false, Align::Center, false},
      {"Black & White (Numbered)", 0, {16, 14, 12}, 6, 1.08f, true, false, Align::Start, false},
      {"Black & White (Legacy)", 0, {16, 13, 12}, 8, 1.08f, false, false, Align::Start, false},
      {"Casual", 5, {22, 16, 13}, 10, 1.2f, false, true, Align::Start, false},
      {"Centered", 4, {18, 14, 12}, 8, 1.15f, true, false, Align::Center, false},
      {"Lines (Distinctive)", 4, {20, 15, 13}, 8, 1.15f, true, false, Align::Start, false},
      {"Lines (Simple)", 2, {16, 13, 12}, 8, 1.08f, false, false, Align::Start, false},
      {"Lines (Stylish)", 4, {20, 15, 13}, 10, 1.15f, false, true, Align::Start, false},
      {"Minimalist", 2, {16, 13, 12}, 12, 1.25f, false, false, Align::Start, false},
      {"Shaded", 4, {16, 14, 12}, 8, 1.15f, true, false, Align::Start, true},
      {"Legacy 1", 4, {16, 13, 12}, 8, 1.08f, false, false, Align::Start, false},
      {"Legacy 2", 0, {16, 14, 13}, 0, 1.0f, true, false, Align::Start, false},
      {"Legacy 3", 4, {14, 13, 11}, 10, 1.15f, true, false, Align::Start, false},
      {"Legacy 4", 4, {16, 13, 12}, 8, 1.08f, false, false, Align::Start, false},
  };
  return kSets;
}

std::string_view strip_theme_suffix(std::string_view name) {
  while (name.ends_with(kThemeSuffix)) name.remove_suffix(kThemeSuffix.size());
  return name;
}

const BuiltinTheme* theme_by_name(std::string_view name) {
  return find_named(builtin_themes(), name, [](const BuiltinTheme& t) { return t.name; });
}

std::optional<ThemeColors> color_set_by_name(std::string_view name) {
  const ColorSet* set = find_named(color_sets(), name, [](const ColorSet& c) { return c.name; });
  if (set == nullptr) return std::nullopt;
  return colors_of(*set);
}

std::optional<FontPair> font_set_by_name(std::string_view name) {
  const FontSet* set = find_named(font_sets(), name, [](const FontSet& f) { return f.name; });
  if (set == nullptr) return std::nullopt;
  return set->fonts;
}

std::optional<std::string_view> builtin_theme(std::string_view name) {
  const std::string_view* set =
      find_named(effect_sets(), name, [](std::string_view e) { return e; });
  if (set == nullptr) return std::nullopt;
  return *set;
}

const StyleSet* style_set_by_name(std::string_view name) {
  const std::string_view wanted = base::trim_white_space(name);
  for (const StyleSet& set : builtin_style_sets()) {
    if (base::equals_ignore_ascii_case(set.name, wanted)) return &set;
  }
  return nullptr;
}

ResolvedTheme current_theme(const ThemeChoice& choice) {
  const BuiltinTheme* theme = choice.name ? theme_by_name(*choice.name) : nullptr;
  ResolvedTheme resolved;
  const auto& custom_colors = choice.custom_colors;
  std::optional<ThemeColors> colors;
  if (choice.colors && custom_colors && custom_colors->colors.size() == 12 &&
      base::equals_ignore_ascii_case(custom_colors->name, *choice.colors)) {
    colors.emplace();
    std::copy(custom_colors->colors.begin(), custom_colors->colors.end(), colors->begin());
  }
  if (!colors && choice.colors) colors = color_set_by_name(*choice.colors);
  if (!colors && theme) colors = color_set_by_name(theme->colors);
  if (!colors) colors = color_set_by_name(kDefaultThemeName);
  if (colors) resolved.colors = *colors;  // else every colour stays opaque black
  std::optional<FontPair> fonts;
  const auto& custom_fonts = choice.custom_fonts;
  if (choice.fonts && custom_fonts &&
      base::equals_ignore_ascii_case(custom_fonts->name, *choice.fonts)) {
    resolved.heading_font = custom_fonts->heading;
    resolved.body_font = custom_fonts->body;
  } else {
    if (choice.fonts) fonts = font_set_by_name(*choice.fonts);
    if (!fonts && theme) fonts = font_set_by_name(theme->fonts);
    if (!fonts) fonts = FontPair{"Aptos Display", "Aptos"};
    resolved.heading_font = fonts->heading;
    resolved.body_font = fonts->body;
  }
  std::optional<std::string_view> effects =
      choice.effects ? builtin_theme(*choice.effects) : std::nullopt;
  if (!effects && theme) effects = theme->effects;
  resolved.effects = effects.value_or(kDefaultThemeName);
  return resolved;
}

model::TextStyle heading_style(const ComposeWindow& window, uint8_t level) {
  const ResolvedTheme theme = current_theme(window.theme);
  model::TextStyle style;
  style.font_family = theme.heading_font;
  const StyleSet* set = window.style_set ? style_set_by_name(*window.style_set) : nullptr;
  if (set == nullptr) return style;
  const size_t n = std::clamp<size_t>(level, 1, 3);
  style.size_pt = set->sizes[n - 1];
  style.color = level == 1 && set->shaded ? theme.colors[1] : slot_color(theme, set->color_slot);
  style.bold = set->bold;
  if (set->italic) style.italic = true;
  return style;
}

std::array<model::TextStyle, 6> heading_styles(const ComposeWindow& window) {
  std::array<model::TextStyle, 6> styles;
  for (uint8_t level = 1; level <= 6; ++level) styles[level - 1] = heading_style(window, level);
  return styles;
}

void apply_theme_to_styles(ComposeWindow& window) {
  const StyleSet* set = window.style_set ? style_set_by_name(*window.style_set) : nullptr;
  if (set == nullptr) return;
  const ResolvedTheme theme = current_theme(window.theme);
  const auto headings = heading_styles(window);
  const float after = set->space_after_pt * 96.0f / 72.0f;
  visit_blocks(window.body.blocks, [&](Block& block) {
    if (auto* p = std::get_if<Block::Paragraph>(&block)) {
      p->style.line_height = set->line_height;
      p->style.space_after_px = after;
    } else if (auto* h = std::get_if<Block::Heading>(&block)) {
      h->style.align = set->align;
      h->style.background =
          h->level == 1 && set->shaded ? std::optional(theme.colors[kAccent1]) : std::nullopt;
      const model::TextStyle style =
          h->level > 6 ? model::TextStyle{} : headings[h->level == 0 ? 0 : h->level - 1];
      visit_text_runs(h->inlines, [&](model::TextStyle& run) {
        run.font_family = style.font_family;
        run.size_pt = style.size_pt;
        run.color = style.color;
        run.bold = style.bold;
        run.italic = style.italic;
      });
    }
  });
  window.dirty = true;
}

void apply_theme_change(ComposeWindow& window, const ResolvedTheme& previous) {
  const ResolvedTheme next = current_theme(window.theme);
  visit_blocks(window.body.blocks, [&](Block& block) {
    const auto runs = [&](model::ParaStyle& style, std::vector<model::Inline>& inlines,
                          bool heading) {
      remap_theme_color(style.background, previous, next);
      visit_text_runs(inlines, [&](model::TextStyle& run) {
        remap_theme_color(run.color, previous, next);
        remap_theme_font(run, heading, previous, next);
      });
    };
    if (auto* p = std::get_if<Block::Paragraph>(&block)) runs(p->style, p->inlines, false);
    if (auto* h = std::get_if<Block::Heading>(&block)) runs(h->style, h->inlines, true);
    if (auto* t = std::get_if<TableBlock>(&block)) {
      for (auto& row : t->rows) {
        for (auto& cell : row) remap_theme_color(cell.background, previous, next);
      }
    }
    if (auto* c = std::get_if<ContainerBlock>(&block)) {
      remap_theme_color(c->style.background, previous, next);
    }
  });
  window.body.base.font_family = next.body_font;
  window.dirty = true;
}

void visit_blocks(BlockList& blocks, const std::function<void(Block&)>& visit) {
  visit_list(blocks, 0, visit);
}

void visit_text_runs(std::vector<model::Inline>& inlines,
                     const std::function<void(model::TextStyle&)>& visit) {
  visit_runs(inlines, 0, visit);
}

}  // namespace qm::compose
