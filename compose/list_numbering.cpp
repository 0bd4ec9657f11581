#include "compose/list_numbering.h"

#include <array>
#include <utility>

#include "base/unicode.h"
#include "base/utf8.h"
#include "model/overloaded.h"
#include "model/text_helpers.h"

namespace qm::compose {
namespace {

constexpr std::string_view kBullet = "\xE2\x80\xA2";          // •
constexpr std::string_view kWhiteBullet = "\xE2\x97\xA6";     // ◦
constexpr std::string_view kSmallSquare = "\xE2\x96\xAA";     // ▪
constexpr std::string_view kBlackSquare = "\xE2\x96\xA0";     // ■
constexpr std::string_view kDiamondsBullet = "\xE2\x9D\x96";  // ❖
constexpr std::string_view kArrowBullet = "\xE2\x9E\xA2";     // ➢

ListFormat numbered(NumberStyle style, std::string_view prefix, std::string_view suffix,
                    bool chain = false) {
  return NumberFormat{style, std::string(prefix), std::string(suffix), chain};
}

ListFormat bullet(std::string_view glyph) {
  return BulletFormat{std::string(glyph)};
}

std::vector<ListFormat> repeated(std::initializer_list<ListFormat> pattern) {
  std::vector<ListFormat> levels;
  while (levels.size() < 9) {
    for (const auto& f : pattern) {
      if (levels.size() < 9) levels.push_back(f);
    }
  }
  return levels;
}

std::string lower(std::string text) {
  return base::ascii_lower(text);
}

}  // namespace

std::string alpha_numeral(uint64_t n) {
  if (n == 0) return "0";
  std::string out;
  while (n != 0) {
    const uint64_t d = (n - 1) % 26;
    out.insert(out.begin(), static_cast<char>('A' + d));
    n = (n - 1) / 26;
  }
  return out;
}

std::string roman_numeral(uint64_t n) {
  if (n == 0 || n > 3999) return std::to_string(n);
  static constexpr std::array<std::pair<uint64_t, std::string_view>, 13> kPairs{{{1000, "M"},
                                                                                 {900, "CM"},
                                                                                 {500, "D"},
                                                                                 {400, "CD"},
                                                                                 {100, "C"},
                                                                                 {90, "XC"},
                                                                                 {50, "L"},
                                                                                 {40, "XL"},
                                                                                 {10, "X"},
                                                                                 {9, "IX"},
                                                                                 {5, "V"},
                                                                                 {4, "IV"},
                                                                                 {1, "I"}}};
  std::string out;
  for (const auto& [value, letters] : kPairs) {
    while (n >= value) {
      out += letters;
      n -= value;
    }
  }
  return out;
}

std::string format_list_number(NumberStyle style, uint64_t n) {
  switch (style) {
    case NumberStyle::Decimal:
      return std::to_string(n);
    case NumberStyle::DecimalZero:
      return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
    case NumberStyle::UpperAlpha:
      return alpha_numeral(n);
    case NumberStyle::LowerAlpha:
      return lower(alpha_numeral(n));
    case NumberStyle::UpperRoman:
      return roman_numeral(n);
    case NumberStyle::LowerRoman:
      return lower(roman_numeral(n));
  }
  return std::to_string(n);
}

std::string multilevel_label(const ListFormat& format, uint64_t n,
                             const std::vector<uint64_t>& enclosing) {
  if (const auto* b = std::get_if<BulletFormat>(&format)) return b->glyph;
  const auto& f = std::get<NumberFormat>(format);
  std::string label = f.prefix;
  if (f.chain) {
    for (const uint64_t e : enclosing) label += std::to_string(e) + ".";
  }
  return label + format_list_number(f.style, n) + f.suffix;
}

std::optional<std::string_view> list_style_css_name(const ListFormat& format) {
  if (const auto* b = std::get_if<BulletFormat>(&format)) {
    if (b->glyph == kBullet) return "disc";
    if (b->glyph == kWhiteBullet) return "circle";
    if (b->glyph == kSmallSquare || b->glyph == kBlackSquare) return "square";
    return std::nullopt;
  }
  const auto& f = std::get<NumberFormat>(format);
  if (!f.prefix.empty() || f.suffix != "." || f.chain) return std::nullopt;
  switch (f.style) {
    case NumberStyle::Decimal:
      return "decimal";
    case NumberStyle::DecimalZero:
      return "decimal-leading-zero";
    case NumberStyle::LowerAlpha:
      return "lower-alpha";
    case NumberStyle::UpperAlpha:
      return "upper-alpha";
    case NumberStyle::LowerRoman:
      return "lower-roman";
    case NumberStyle::UpperRoman:
      return "upper-roman";
  }
  return std::nullopt;
}

std::optional<NumberStyle> parse_list_style_type(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key += c;
  }
  static constexpr std::array<std::pair<std::string_view, NumberStyle>, 26> kNames{{
      {"1", NumberStyle::Decimal},
      {"arabic", NumberStyle::Decimal},
      {"decimal", NumberStyle::Decimal},
      {"Decimal", NumberStyle::Decimal},
      {"01", NumberStyle::DecimalZero},
      {"decimalZero", NumberStyle::DecimalZero},
      {"DecimalZero", NumberStyle::DecimalZero},
      {"decimalleadingzero", NumberStyle::DecimalZero},
      {"a", NumberStyle::LowerAlpha},
      {"lowerAlpha", NumberStyle::LowerAlpha},
      {"loweralpha", NumberStyle::LowerAlpha},
      {"LowerAlpha", NumberStyle::LowerAlpha},
      {"lowerLetter", NumberStyle::LowerAlpha},
      {"A", NumberStyle::UpperAlpha},
      {"upperAlpha", NumberStyle::UpperAlpha},
      {"upperalpha", NumberStyle::UpperAlpha},
      {"UpperAlpha", NumberStyle::UpperAlpha},
      {"upperLetter", NumberStyle::UpperAlpha},
      {"i", NumberStyle::LowerRoman},
      {"lowerRoman", NumberStyle::LowerRoman},
      {"lowerroman", NumberStyle::LowerRoman},
      {"LowerRoman", NumberStyle::LowerRoman},
      {"I", NumberStyle::UpperRoman},
      {"upperRoman", NumberStyle::UpperRoman},
      {"upperroman", NumberStyle::UpperRoman},
      {"UpperRoman", NumberStyle::UpperRoman},
  }};
  for (const auto& [name, style] : kNames) {
    if (name == key) return style;
  }
  return std::nullopt;
}

ListFormat parse_number_pattern(std::string_view pattern, std::optional<NumberStyle> style) {
  const std::string kept = model::take_printable_chars(pattern, kMaxListAffixChars);
  std::vector<std::pair<size_t, char32_t>> chars;  // byte offset and character
  for (size_t pos = 0; pos < kept.size();) {
    const size_t at = pos;
    chars.emplace_back(at, base::decode_utf8(kept, pos));
  }
  for (size_t i = 0; i < chars.size();) {
    if (!base::is_alphanumeric(chars[i].second)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < chars.size() && base::is_alphanumeric(chars[end].second)) ++end;
    const size_t from = chars[i].first;
    const size_t to = end < chars.size() ? chars[end].first : kept.size();
    const std::string_view run = std::string_view(kept).substr(from, to - from);
    std::optional<NumberStyle> run_style;
    if (run.find_first_not_of("0123456789") == std::string_view::npos) {
      run_style = run.size() > 1 && run[0] == '0' ? NumberStyle::DecimalZero : NumberStyle::Decimal;
    } else if (run == "A") {
      run_style = NumberStyle::UpperAlpha;
    } else if (run == "I") {
      run_style = NumberStyle::UpperRoman;
    } else if (run == "a") {
      run_style = NumberStyle::LowerAlpha;
    } else if (run == "i") {
      run_style = NumberStyle::LowerRoman;
    }
    if (run_style) {
      return numbered(style.value_or(*run_style), kept.substr(0, from), kept.substr(to));
    }
    i = end;
  }
  return numbered(style.value_or(NumberStyle::Decimal), "", kept);
}

ListFormat bullet_format(std::string_view glyph) {
  std::string kept = model::take_printable_chars(base::trim_white_space(glyph), kMaxListAffixChars);
  if (kept.empty()) kept = kBullet;
  return BulletFormat{std::move(kept)};
}

ListFormat number_format(NumberStyle style, std::string_view prefix, std::string_view suffix) {
  return numbered(style, model::take_printable_chars(prefix, kMaxListAffixChars),
                  model::take_printable_chars(suffix, kMaxListAffixChars));
}

std::optional<ListFormat> named_list_format(std::string_view name) {
  static const std::array<std::pair<std::string_view, ListFormat>, 23> kPresets{{
      {"disc", bullet(kBullet)},
      {"solidCircle", bullet(kBullet)},
      {"circle", bullet(kWhiteBullet)},
      {"hollowCircle", bullet(kWhiteBullet)},
      {"square", bullet(kSmallSquare)},
      {"solidSquare", bullet(kSmallSquare)},
      {"star", bullet("\xE2\x98\x85")},
      {"dash", bullet("\xE2\x80\x93")},
      {"arrow", bullet(kArrowBullet)},
      {"hollowArrow", bullet(kArrowBullet)},
      {"check", bullet("\xE2\x9C\x94")},
      {"checkmark", bullet("\xE2\x9C\x94")},
      {"picture", bullet("\xE2\x97\x86")},
      {"diamonds", bullet(kDiamondsBullet)},
      {"fourDiamonds", bullet(kDiamondsBullet)},
      {"decimal", numbered(NumberStyle::Decimal, "", ".")},
      {"decimalZero", numbered(NumberStyle::DecimalZero, "", ".")},
      {"decimalParen", numbered(NumberStyle::Decimal, "", ")")},
      {"lowerAlpha", numbered(NumberStyle::LowerAlpha, "", ".")},
      {"upperAlpha", numbered(NumberStyle::UpperAlpha, "", ".")},
      {"lowerRoman", numbered(NumberStyle::LowerRoman, "", ".")},
      {"upperRoman", numbered(NumberStyle::UpperRoman, "", ".")},
      {"lowerAlphaParen", numbered(NumberStyle::LowerAlpha, "", ")")},
  }};
  for (const auto& [preset, format] : kPresets) {
    if (preset == name) return format;
  }
  return std::nullopt;
}

std::optional<std::vector<ListFormat>> list_style_library(std::string_view name) {
  using enum NumberStyle;
  if (name == "bullets") {
    return repeated({bullet(kBullet), bullet(kWhiteBullet), bullet(kSmallSquare)});
  }
  if (name == "diamonds") {
    return repeated(
        {bullet(kDiamondsBullet), bullet(kArrowBullet), bullet(kSmallSquare), bullet(kBullet)});
  }
  if (name == "numbered" || name == "outlineNumbered") {
    return repeated(
        {numbered(Decimal, "", "."), numbered(LowerAlpha, "", "."), numbered(LowerRoman, "", ".")});
  }
  if (name == "numberedParen") {
    return repeated(
        {numbered(Decimal, "", ")"), numbered(LowerAlpha, "", ")"), numbered(LowerRoman, "", ")")});
  }
  if (name == "legal" || name == "outline") {
    std::vector<ListFormat> levels{numbered(Decimal, "", ".")};
    while (levels.size() < 9) levels.push_back(numbered(Decimal, "", ".", true));
    return levels;
  }
  if (name == "chapter") {
    std::vector<ListFormat> levels{numbered(Decimal, "Chapter ", "")};
    while (levels.size() < 9) levels.push_back(numbered(Decimal, "", "", true));
    return levels;
  }
  if (name == "outlineRoman") {
    return std::vector<ListFormat>{numbered(UpperRoman, "", "."),  numbered(UpperAlpha, "", "."),
                                   numbered(Decimal, "", "."),     numbered(LowerAlpha, "", ")"),
                                   numbered(Decimal, "(", ")"),    numbered(LowerAlpha, "(", ")"),
                                   numbered(LowerRoman, "(", ")"), numbered(LowerAlpha, "(", ")"),
                                   numbered(LowerRoman, "(", ")")};
  }
  if (name == "article") {
    return std::vector<ListFormat>{numbered(UpperRoman, "Article ", "."),
                                   numbered(DecimalZero, "Section ", "", true),
                                   numbered(LowerAlpha, "(", ")"),
                                   numbered(LowerRoman, "(", ")"),
                                   numbered(Decimal, "", ")"),
                                   numbered(LowerAlpha, "", ")"),
                                   numbered(LowerRoman, "", ")"),
                                   numbered(LowerAlpha, "", "."),
                                   numbered(LowerRoman, "", ".")};
  }
  return std::nullopt;
}

const std::vector<ListStyleEntry>& list_style_gallery() {
  static const std::vector<ListStyleEntry> kGallery{
      {"numbered", "1. a. i."},
      {"numberedParen", "1) a) i)"},
      {"outline", "1. 1.1. 1.1.1."},
      {"outlineRoman", "I. A. 1. a)"},
      {"article", "Article I. / Section 1.01"},
      {"chapter", "Chapter 1 / 1.1"},
      {"bullets", "Bullets by level"},
      {"diamonds", "Four Small Diamonds"},
  };
  return kGallery;
}

}  // namespace qm::compose
