#include "html/css_color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "base/ascii.h"
#include "base/unicode.h"
#include "html/trim.h"

namespace qm::html {

namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

// The named colours of CSS, then the system colours we give fixed values.
constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
    {"windowtext", 0x000000},
    {"window", 0xffffff},
    {"buttonface", 0xf0f0f0},
    {"graytext", 0x6d6d6d},
};

constexpr float kNumberLimit = 100000.0f;

// Rounds halves away from zero and clamps to a channel.
uint8_t to_channel(float value) {
  const float rounded = std::round(value);
  if (!(rounded > 0.0f)) return 0;
  if (rounded >= 255.0f) return 255;
  return static_cast<uint8_t>(rounded);
}

std::optional<Color> named_color(std::string_view lower) {
  for (const auto& named : kNamedColors) {
    if (named.name == lower) {
      return Color{static_cast<uint8_t>(named.rgb >> 16), static_cast<uint8_t>(named.rgb >> 8),
                   static_cast<uint8_t>(named.rgb), 255};
    }
  }
  return std::nullopt;
}

float linear_channel(uint8_t value) {
  const float c = static_cast<float>(value) / 255.0f;
  return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(Color color) {
  return 0.2126f * linear_channel(color.r) + 0.7152f * linear_channel(color.g) +
         0.0722f * linear_channel(color.b);
}

}  // namespace

std::optional<float> parse_css_number(std::string_view text) {
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  const size_t mantissa = pos;
  size_t digits = 0;
  while (pos < text.size() && base::is_ascii_digit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && base::is_ascii_digit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const size_t exponent = pos;
    while (pos < text.size() && base::is_ascii_digit(text[pos])) ++pos;
    if (pos == exponent) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  // from_chars takes no "+"; the sign is applied afterwards.
  const bool negative = text[0] == '-';
  const char* first = text.data() + mantissa;
  const char* last = text.data() + text.size();
  float value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range is either an overflow (not finite) or an underflow (zero).
    double wide = 0;
    std::from_chars(first, last, wide);
    if (!(std::fabs(wide) < 1.0)) return std::nullopt;
    value = 0;
  } else if (result.ec != std::errc() || result.ptr != last) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::vector<std::string_view> split_unquoted(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  pieces.reserve(8);
  char quote = 0;
  size_t depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Quotes and parentheses all sort at or below ")": most bytes are passed at once.
    if (c != separator && quote == 0 && static_cast<unsigned char>(c) > ')') continue;
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (c == separator && depth == 0) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

std::optional<float> parse_color_number(std::string_view text, float scale) {
  text = trim(text);
  std::optional<float> value;
  if (!text.empty() && text.back() == '%') {
    const auto number = parse_css_number(trim(text.substr(0, text.size() - 1)));
    if (!number) return std::nullopt;
    value = scale * *number / 100.0f;
  } else {
    while (text.ends_with("deg")) text.remove_suffix(3);
    value = parse_css_number(text);
  }
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return std::clamp(*value, -kNumberLimit, kNumberLimit);
}

Rgb hsl_to_rgb(float hue, float saturation, float lightness) {
  float h = std::fmod(hue, 360.0f);
  if (h < 0) h += 360.0f;
  h /= 360.0f;
  const float s = std::clamp(saturation, 0.0f, 1.0f);
  const float l = std::clamp(lightness, 0.0f, 1.0f);
  const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  auto channel = [&](float t) {
    t = std::fmod(t, 1.0f);
    if (t < 0) t += 1.0f;
    float v;
    if (t < 1.0f / 6.0f) {
      v = p + (q - p) * 6.0f * t;
    } else if (t < 0.5f) {
      v = q;
    } else if (t < 2.0f / 3.0f) {
      v = p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    } else {
      v = p;
    }
    return v * 255.0f;
  };
  return {channel(h + 1.0f / 3.0f), channel(h), channel(h - 1.0f / 3.0f)};
}

std::optional<Color> parse_hex_color(std::string_view text) {
  text = trim(text);
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (!std::all_of(text.begin(), text.end(), base::is_ascii_hex_digit)) return std::nullopt;
  auto pair = [&](size_t i) {
    return static_cast<uint8_t>(base::hex_digit_value(text[i]) * 16 +
                                base::hex_digit_value(text[i + 1]));
  };
  auto single = [&](size_t i) { return static_cast<uint8_t>(base::hex_digit_value(text[i]) * 17); };
  switch (text.size()) {
    case 3:
      return Color{single(0), single(1), single(2), 255};
    case 4:
      return Color{single(0), single(1), single(2), single(3)};
    case 6:
      return Color{pair(0), pair(2), pair(4), 255};
    case 8:
      return Color{pair(0), pair(2), pair(4), pair(6)};
    default:
      return std::nullopt;
  }
}

std::optional<Color> parse_css_color(std::string_view text) {
  text = trim(text);
  while (!text.empty() && text.back() == ';') text.remove_suffix(1);
  text = trim(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') return parse_hex_color(text);

  const std::string lower = base::ascii_lower(text);
  if (lower == "transparent") return Color{0, 0, 0, 0};
  const size_t open = lower.find('(');
  if (open == std::string::npos) return named_color(lower);

  const std::string_view function = trim(std::string_view(lower).substr(0, open));
  std::string_view arguments = std::string_view(lower).substr(open + 1);
  while (!arguments.empty() && arguments.back() == ')') arguments.remove_suffix(1);
  std::optional<std::string_view> alpha_text;
  if (const size_t slash = arguments.find('/'); slash != std::string_view::npos) {
    alpha_text = arguments.substr(slash + 1);
    arguments = arguments.substr(0, slash);
  }

  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= arguments.size(); ++i) {
    if (i == arguments.size() || arguments[i] == ',' || arguments[i] == ' ') {
      const std::string_view piece = arguments.substr(start, i - start);
      if (!trim(piece).empty()) pieces.push_back(piece);
      start = i + 1;
    }
  }
  if (pieces.size() < 3) return std::nullopt;
  if (!alpha_text && pieces.size() >= 4) alpha_text = pieces[3];

  uint8_t alpha = 255;
  if (alpha_text) {
    const auto value = parse_color_number(*alpha_text, 1.0f);
    if (!value) return std::nullopt;
    alpha = to_channel(std::clamp(*value, 0.0f, 1.0f) * 255.0f);
  }

  if (function == "rgb" || function == "rgba") {
    uint8_t channels[3];
    for (size_t i = 0; i < 3; ++i) {
      const auto value = parse_color_number(pieces[i], 255.0f);
      if (!value) return std::nullopt;
      channels[i] = to_channel(*value);
    }
    return Color{channels[0], channels[1], channels[2], alpha};
  }
  if (function == "hsl" || function == "hsla") {
    const auto hue = parse_color_number(pieces[0], 360.0f);
    const auto saturation = parse_color_number(pieces[1], 1.0f);
    const auto lightness = parse_color_number(pieces[2], 1.0f);
    if (!hue || !saturation || !lightness) return std::nullopt;
    const Rgb rgb = hsl_to_rgb(*hue, *saturation, *lightness);
    return Color{to_channel(rgb.red), to_channel(rgb.green), to_channel(rgb.blue), alpha};
  }
  return std::nullopt;
}

std::optional<Color> parse_attribute_color(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  if (auto color = parse_css_color(text)) return color;
  if ((text.size() == 3 || text.size() == 6) &&
      std::all_of(text.begin(), text.end(), base::is_ascii_hex_digit)) {
    return parse_hex_color(text);
  }
  return std::nullopt;
}

std::optional<Color> find_color_in_value(std::string_view text) {
  if (auto color = parse_css_color(text)) return color;
  for (const std::string_view piece : split_unquoted(text, ' ')) {
    if (trim(piece).empty()) continue;
    if (auto color = parse_css_color(piece)) return color;
  }
  return std::nullopt;
}

std::string color_to_hex(Color color) {
  std::string out = "#";
  auto put = [&](uint8_t v) {
    out.push_back(base::kLowerHexDigits[v >> 4]);
    out.push_back(base::kLowerHexDigits[v & 15]);
  };
  put(color.r);
  put(color.g);
  put(color.b);
  if (color.a != 255) put(color.a);
  return out;
}

Color blend_colors(Color from, Color to, float factor) {
  factor = std::clamp(factor, 0.0f, 1.0f);
  auto mix = [&](uint8_t a, uint8_t b) {
    return to_channel(static_cast<float>(a) +
                      (static_cast<float>(b) - static_cast<float>(a)) * factor);
  };
  return Color{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

float contrast_ratio(Color first, Color second) {
  const float a = luminance(first);
  const float b = luminance(second);
  return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

}  // namespace qm::html
