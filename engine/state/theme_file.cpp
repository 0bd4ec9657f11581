#include "engine/state/theme_file.h"

#include <fmt/format.h>

#include <system_error>

#include "base/unicode.h"
#include "engine/state/profile_file.h"
#include "engine/state/value_form.h"
#include "html/css_color.h"
#include "model/text_helpers.h"
#include "store/store_error.h"

namespace qm::base {

template <>
const StoredType& stored_type<engine::ThemeFile>() {
  using engine::ThemeFile;
  static const Record<ThemeFile> type("ThemeFile",
                                      {
                                          field<&ThemeFile::quillmere_theme>("quillmereTheme"),
                                          field<&ThemeFile::name>("name"),
                                          field<&ThemeFile::colors>("colors"),
                                          field<&ThemeFile::heading_font>("headingFont"),
                                          field<&ThemeFile::body_font>("bodyFont"),
                                          field<&ThemeFile::effects>("effects"),
                                      });
  return type;
}

}  // namespace qm::base

namespace qm::engine {
namespace {

constexpr size_t kMaxThemeTextChars = 64;

// Control characters dropped, the first 64 characters kept, then trimmed.
std::string clean(std::string_view text, std::string_view fallback) {
  std::string kept(base::trim_white_space(model::take_printable_chars(text, kMaxThemeTextChars)));
  return kept.empty() ? std::string(fallback) : kept;
}

}  // namespace

std::expected<std::string, std::string> write_theme_file(const ThemeFile& theme) {
  std::string text;
  base::JsonWriter out(text, base::JsonStyle::Indented);
  if (!base::write_stored(out, theme)) return std::unexpected(out.error().message);
  return text;
}

std::expected<ThemeFile, std::string> read_theme_file(std::string_view text) {
  return state::from_text<ThemeFile>(text);
}

std::string theme_color_text(const model::Color& c) {
  if (c.a == 255) return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", c.r, c.g, c.b, c.a);
}

std::array<model::Color, 12> theme_palette_colors(const std::array<uint32_t, 12>& palette) {
  std::array<model::Color, 12> out{};
  for (size_t i = 0; i < palette.size(); ++i) {
    out[i] =
        model::Color{static_cast<uint8_t>(palette[i] >> 16), static_cast<uint8_t>(palette[i] >> 8),
                     static_cast<uint8_t>(palette[i]), 255};
  }
  return out;
}

ThemeFile theme_file_of(const ThemeValues& theme) {
  ThemeFile file;
  file.name = theme.name;
  for (const model::Color& c : theme.colors) file.colors.push_back(theme_color_text(c));
  file.heading_font = theme.heading_font;
  file.body_font = theme.body_font;
  file.effects = theme.effects;
  return file;
}

std::expected<ThemeValues, std::string> load_theme_file(const std::filesystem::path& path) {
  const std::string shown = store::display_path(path);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::unexpected(shown + " is not a file");
  auto bytes = state::read_profile_file(path, kMaxThemeFileBytes);
  if (!bytes) {
    if (bytes.error().starts_with(shown + " is larger than")) return std::unexpected(bytes.error());
    return std::unexpected("cannot read " + shown + ": " + bytes.error());
  }
  if (!*bytes) return std::unexpected("cannot read " + shown + ": No such file or directory");
  auto file = read_theme_file(**bytes);
  if (!file) return std::unexpected("this is not a Quillmere theme file: " + file.error());
  if (file->colors.size() != 12) {
    return std::unexpected(
        "`colors` must hold 12 colours (dark 1, light 1, dark 2, light 2, accents 1-6, "
        "hyperlink, followed hyperlink)");
  }
  ThemeValues theme;
  for (size_t i = 0; i < 12; ++i) {
    const std::string& entry = file->colors[i];
    const auto color = entry.starts_with('#') ? html::parse_hex_color(entry) : std::nullopt;
    if (!color) {
      return std::unexpected("`" + state::text_of(entry) + "` is not a colour (#rrggbb)");
    }
    theme.colors[i] = *color;
  }
  theme.name = clean(file->name, "Custom Theme");
  theme.heading_font = clean(file->heading_font, "Aptos Display");
  theme.body_font = clean(file->body_font, "Aptos");
  theme.effects = file->effects;
  return theme;
}

std::expected<std::optional<std::string>, std::string> save_theme_file(
    const std::filesystem::path& path, const ThemeValues& theme) {
  const std::string failed = "the theme could not be saved: ";
  auto text = write_theme_file(theme_file_of(theme));
  if (!text) return std::unexpected(failed + text.error());

  std::optional<std::string> notice;
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    auto present = state::read_profile_file(path, kMaxThemeFileBytes);
    std::string why = present ? std::string() : present.error();
    if (present && *present) {
      auto read = read_theme_file(**present);
      if (!read) why = read.error();
    }
    if (!why.empty()) {
      auto aside = state::set_aside(path);
      if (!aside) return std::unexpected(failed + aside.error());
      notice = store::display_path(path) + " was not a readable theme (" + why +
               "); it was kept as " + store::display_path(*aside) + ".";
    }
  }
  auto written = state::write_profile_file(path, *text);
  if (!written) return std::unexpected(failed + written.error());
  return notice;
}

}  // namespace qm::engine
