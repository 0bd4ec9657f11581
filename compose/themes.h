#pragma once

// Themes and style sets of a compose window: the built-in tables of themes, colour sets,
// font sets, effect sets and style sets, the theme a window's choice resolves to, the text
// style of headings, and the two passes that carry the body over to a style set or from
// one theme to another.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "compose/compose_window.h"

namespace qm::compose {

// The display names of the default theme (and its colour, font and effect sets), of the
// previous default colour and font sets (its theme adds " Theme"), and of the legacy sets.
inline constexpr std::string_view kDefaultThemeName = "Quillmere";
inline constexpr std::string_view kPreviousThemeName = "Classic";
inline constexpr std::string_view kLegacyThemeName = "Legacy";

using ThemeColors = std::array<model::Color, 12>;

struct BuiltinTheme {
  std::string_view name;
  std::string_view colors;
  std::string_view fonts;
  std::string_view effects;
};

struct FontPair {
  std::string_view heading;
  std::string_view body;

  friend bool operator==(const FontPair&, const FontPair&) = default;
};

struct StyleSet {
  std::string_view name;
  uint8_t color_slot;          // the headings' colour; above 11: black
  std::array<float, 3> sizes;  // points for heading levels 1, 2 and 3 and beyond
  float space_after_pt;
  float line_height;
  bool bold;
  bool italic;  // on, or unset
  model::Align align;
  bool shaded;  // level-1 headings get the Accent 1 background
};

struct ResolvedTheme {
  std::string heading_font;
  std::string body_font;
  std::string effects;
  ThemeColors colors{};

  friend bool operator==(const ResolvedTheme&, const ResolvedTheme&) = default;
};

// Lookups by name: trimmed, ASCII case ignored, "default" for the default; then with any
// trailing " Theme" removed on both sides.
const BuiltinTheme* theme_by_name(std::string_view name);
std::optional<ThemeColors> color_set_by_name(std::string_view name);
std::optional<FontPair> font_set_by_name(std::string_view name);
// The effect set's name as the table writes it.
std::optional<std::string_view> builtin_theme(std::string_view name);
// Trimmed, ASCII case ignored; no other forms.
const StyleSet* style_set_by_name(std::string_view name);
// The name without every trailing " Theme" (case-sensitive).
std::string_view strip_theme_suffix(std::string_view name);

// The colours, fonts and effects that a choice comes to; names no table holds fall back.
ResolvedTheme current_theme(const ThemeChoice& choice);

// The character style of a heading level under the window's theme and style set.
model::TextStyle heading_style(const ComposeWindow& window, uint8_t level);
std::array<model::TextStyle, 6> heading_styles(const ComposeWindow& window);

// Gives the body's paragraphs the style set's spacing and its headings the style set's
// alignment, shading and character style. Nothing without a (known) style set.
void apply_theme_to_styles(ComposeWindow& window);
// Moves the body from the previous theme to the current one: colours equal to a slot of
// the previous theme take that slot of the new one, the previous theme's fonts become the
// new theme's, and the base font becomes the new body font.
void apply_theme_change(ComposeWindow& window, const ResolvedTheme& previous);

// Calls `visit` on every block down to 64 levels, storing back the blocks it changed.
void visit_blocks(BlockList& blocks, const std::function<void(Block&)>& visit);
// Calls `visit` on the style of every text run, links included (64 levels deep).
void visit_text_runs(std::vector<model::Inline>& inlines,
                     const std::function<void(model::TextStyle&)>& visit);

// The built-in tables, in order.
const std::vector<BuiltinTheme>& builtin_themes();
const std::vector<StyleSet>& builtin_style_sets();

}  // namespace qm::compose
