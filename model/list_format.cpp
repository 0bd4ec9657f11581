#include "model/list_format.h"

#include <algorithm>

#include "base/unicode.h"

namespace qm::model {

std::string alpha_numeral(uint64_t n) {
  if (n == 0) return "0";
  std::string letters;
  while (n != 0) {
    letters.push_back(static_cast<char>('A' + (n - 1) % 26));
    n = (n - 1) / 26;
  }
  std::reverse(letters.begin(), letters.end());
  return letters;
}

std::string roman_numeral(uint64_t n) {
  if (n == 0 || n > 3999) return std::to_string(n);
  static constexpr struct {
    uint64_t value;
    const char* text;
  } kPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                {5, "V"},    {4, "IV"},   {1, "I"}};
  std::string out;
  for (const auto& pair : kPairs) {
    for (; n >= pair.value; n -= pair.value) out += pair.text;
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
      return base::ascii_lower(alpha_numeral(n));
    case NumberStyle::UpperRoman:
      return roman_numeral(n);
    case NumberStyle::LowerRoman:
      return base::ascii_lower(roman_numeral(n));
  }
  return std::to_string(n);
}

std::string multilevel_label(const ListFormat& format, uint64_t n,
                             std::span<const uint64_t> enclosing) {
  if (const auto* bullet = std::get_if<BulletFormat>(&format)) return bullet->glyph;
  const auto& number = std::get<NumberFormat>(format);
  std::string label = number.prefix;
  if (number.chain) {
    for (uint64_t e : enclosing) label += std::to_string(e) + ".";
  }
  label += format_list_number(number.style, n);
  label += number.suffix;
  return label;
}

}  // namespace qm::model
