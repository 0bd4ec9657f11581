#pragma once

// A compose window's theme saved as a file (the "Save Current Theme" and "Browse for
// Themes" dialogs), marked by its member `quillmereTheme`:
//
//   {
//     "quillmereTheme": 1,
//     "name": "Harbour",
//     "colors": [
//       "#1f2a44",
//       ...twelve colours: dark 1, light 1, dark 2, light 2, accents 1-6, hyperlink,
//       followed hyperlink; "#rrggbb", or "#rrggbbaa" when not opaque
//     ],
//     "headingFont": "Aptos Display",
//     "bodyFont": "Aptos",
//     "effects": ""
//   }
//
// All six members are required; the array form lists them in this order.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.h"
#include "model/color.h"

namespace qm::engine {

struct ThemeFile {
  uint32_t quillmere_theme = 1;  // the form's version; any value is read
  std::string name;
  std::vector<std::string> colors;
  std::string heading_font;
  std::string body_font;
  std::string effects;  // a built-in effect set's name, or empty

  friend bool operator==(const ThemeFile&, const ThemeFile&) = default;
};

// A theme read from a file, checked and cleaned.
struct ThemeValues {
  std::string name;
  std::array<model::Color, 12> colors{};
  std::string heading_font;
  std::string body_font;
  std::string effects;  // as stored: the compose commands look the effect set up

  friend bool operator==(const ThemeValues&, const ThemeValues&) = default;
};

inline constexpr uint64_t kMaxThemeFileBytes = 65536;

// The indented text; refused only when a value cannot be written as JSON.
std::expected<std::string, std::string> write_theme_file(const ThemeFile& theme);
// Errors carry line and column.
std::expected<ThemeFile, std::string> read_theme_file(std::string_view text);

// "#rrggbb", or "#rrggbbaa" when the colour is not opaque.
std::string theme_color_text(const model::Color& color);
// 0xRRGGBB palette numbers as opaque colours.
std::array<model::Color, 12> theme_palette_colors(const std::array<uint32_t, 12>& palette);

// The file to write for a theme: version 1 and the colours as text.
ThemeFile theme_file_of(const ThemeValues& theme);

// Reads the file at `path` (at most 64 KiB) and checks it. Errors: "cannot read {path}:
// {error}", "{path} is not a file", the size error, "this is not a Quillmere theme
// file: {error}", the twelve-colours message and "`{entry}` is not a colour (#rrggbb)".
std::expected<ThemeValues, std::string> load_theme_file(const std::filesystem::path& path);

// Writes the theme to `path` whole (a flushed temporary file renamed over it). A file
// already there that is not a readable theme is first set aside as "<path>.bad"; the
// answer then holds a notice for the user. Errors: "the theme could not be saved: {error}".
std::expected<std::optional<std::string>, std::string> save_theme_file(
    const std::filesystem::path& path, const ThemeValues& theme);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::ThemeFile>();
}  // namespace qm::base
