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

model::ListFormat numbered(model::NumberStyle style, std::string_view prefix,
                           std::string_view suffix, bool chain = false) {
  return model::NumberFormat{style, std::string(prefix), std::string(suffix), chain};
}

model::ListFormat bullet(std::string_view glyph) {
  return model::BulletFormat{std::string(glyph)};
}

std::vector<model::ListFormat> repeated(std::initializer_list<model::ListFormat> pattern) {
  std::vector<model::ListFormat> levels;
  while (levels.size() < 9) {
    for (const auto& f : pattern) {
      if (levels.size() < 9) levels.push_back(f);
    }
  }
  return levels;
}

}  // namespace

std::optional<std::string_view> list_style_css_name(const model::ListFormat& format) {
  if (const auto* b = std::get_if<model::BulletFormat>(&format)) {
    if (b->glyph == kBullet) return "disc";
    if (b->glyph == kWhiteBullet) return "circle";
    if (b->glyph == kSmallSquare || b->glyph == kBlackSquare) return "square";
    return std::nullopt;
  }
  const auto& f = std::get<model::NumberFormat>(format);
  if (!f.prefix.empty() || f.suffix != "." || f.chain) return std::nullopt;
  switch (f.style) {
    case model::NumberStyle::Decimal:
      return "decimal";
    case model::NumberStyle::DecimalZero:
      return "decimal-leading-zero";
    case model::NumberStyle::LowerAlpha:
      return "lower-alpha";
    case model::NumberStyle::UpperAlpha:
      return "upper-alpha";
    case model::NumberStyle::LowerRoman:
      return "lower-roman";
    case model::NumberStyle::UpperRoman:
      return "upper-roman";
  }
  return std::nullopt;
}

std::optional<model::NumberStyle> parse_list_style_type(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key += c;
  }
  static constexpr std::array<std::pair<std::string_view, model::NumberStyle>, 26> kNames{{
      {"1", model::NumberStyle::Decimal},
      {"arabic", model::NumberStyle::Decimal},
      {"decimal", model::NumberStyle::Decimal},
      {"Decimal", model::NumberStyle::Decimal},
      {"01", model::NumberStyle::DecimalZero},
      {"decimalZero", model::NumberStyle::DecimalZero},
      {"DecimalZero", model::NumberStyle::DecimalZero},
      {"decimalleadingzero", model::NumberStyle::DecimalZero},
      {"a", model::NumberStyle::LowerAlpha},
      {"lowerAlpha", model::NumberStyle::LowerAlpha},
      {"loweralpha", model::NumberStyle::LowerAlpha},
      {"LowerAlpha", model::NumberStyle::LowerAlpha},
      {"lowerLetter", model::NumberStyle::LowerAlpha},
      {"A", model::NumberStyle::UpperAlpha},
      {"upperAlpha", model::NumberStyle::UpperAlpha},
      {"upperalpha", model::NumberStyle::UpperAlpha},
      {"UpperAlpha", model::NumberStyle::UpperAlpha},
      {"upperLetter", model::NumberStyle::UpperAlpha},
      {"i", model::NumberStyle::LowerRoman},
      {"lowerRoman", model::NumberStyle::LowerRoman},
      {"lowerroman", model::NumberStyle::LowerRoman},
      {"LowerRoman", model::NumberStyle::LowerRoman},
      {"I", model::NumberStyle::UpperRoman},
      {"upperRoman", model::NumberStyle::UpperRoman},
      {"upperroman", model::NumberStyle::UpperRoman},
      {"UpperRoman", model::NumberStyle::UpperRoman},
  }};
  for (const auto& [name, style] : kNames) {
    if (name == key) return style;
  }
  return std::nullopt;
}

model::ListFormat parse_number_pattern(std::string_view pattern,
                                       std::optional<model::NumberStyle> style) {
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
    std::optional<model::NumberStyle> run_style;
    if (run.find_first_not_of("0123456789") == std::string_view::npos) {
      run_style = run.size() > 1 && run[0] == '0' ? model::NumberStyle::DecimalZero
                                                  : model::NumberStyle::Decimal;
    } else if (run == "A") {
      run_style = model::NumberStyle::UpperAlpha;
    } else if (run == "I") {
      run_style = model::NumberStyle::UpperRoman;
    } else if (run == "a") {
      run_style = model::NumberStyle::LowerAlpha;
    } else if (run == "i") {
      run_style = model::NumberStyle::LowerRoman;
    }
    if (run_style) {
      return numbered(style.value_or(*run_style), kept.substr(0, from), kept.substr(to));
    }
    i = end;
  }
  return numbered(style.value_or(model::NumberStyle::Decimal), "", kept);
}

model::ListFormat bullet_format(std::string_view glyph) {
  std::string kept = model::take_printable_chars(base::trim_white_space(glyph), kMaxListAffixChars);
  if (kept.empty()) kept = kBullet;
  return model::BulletFormat{std::move(kept)};
}

model::ListFormat number_format(model::NumberStyle style, std::string_view prefix,
                                std::string_view suffix) {
  return numbered(style, model::take_printable_chars(prefix, kMaxListAffixChars),
                  model::take_printable_chars(suffix, kMaxListAffixChars));
}

std::optional<model::ListFormat> named_list_format(std::string_view name) {
  static const std::array<std::pair<std::string_view, model::ListFormat>, 23> kPresets{{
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
      {"decimal", numbered(model::NumberStyle::Decimal, "", ".")},
      {"decimalZero", numbered(model::NumberStyle::DecimalZero, "", ".")},
      {"decimalParen", numbered(model::NumberStyle::Decimal, "", ")")},
      {"lowerAlpha", numbered(model::NumberStyle::LowerAlpha, "", ".")},
      {"upperAlpha", numbered(model::NumberStyle::UpperAlpha, "", ".")},
      {"lowerRoman", numbered(model::NumberStyle::LowerRoman, "", ".")},
      {"upperRoman", numbered(model::NumberStyle::UpperRoman, "", ".")},
      {"lowerAlphaParen", numbered(model::NumberStyle::LowerAlpha, "", ")")},
  }};
  for (const auto& [preset, format] : kPresets) {
    if (preset == name) return format;
  }
  return std::nullopt;
}

std::optional<std::vector<model::ListFormat>> list_style_library(std::string_view name) {
  using enum model::NumberStyle;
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
    std::vector<model::ListFormat> levels{numbered(Decimal, "", ".")};
    while (levels.size() < 9) levels.push_back(numbered(Decimal, "", ".", true));
    return levels;
  }
  if (name == "chapter") {
    std::vector<model::ListFormat> levels{numbered(Decimal, "Chapter ", "")};
    while (levels.size() < 9) levels.push_back(numbered(Decimal, "", "", true));
    return levels;
  }
  if (name == "outlineRoman") {
    return std::vector<model::ListFormat>{
        numbered(UpperRoman, "", "."),  numbered(UpperAlpha, "", "."),
        numbered(Decimal, "", "."),     numbered(LowerAlpha, "", ")"),
        numbered(Decimal, "(", ")"),    numbered(LowerAlpha, "(", ")"),
        numbered(LowerRoman, "(", ")"), numbered(LowerAlpha, "(", ")"),
        numbered(LowerRoman, "(", ")")};
  }
  if (name == "article") {
    return std::vector<model::ListFormat>{numbered(UpperRoman, "Article ", "."),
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
