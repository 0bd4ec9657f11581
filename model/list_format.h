#pragma once

// List formats: how the markers of one list level look (bullet glyphs, letters, roman
// numerals, texts around the number, chained numbers). They are not part of a document:
// a compose window keeps the formats of its lists beside the body; a list without one is
// drawn from its kind alone.

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace qm::model {

enum class NumberStyle { Decimal, DecimalZero, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct BulletFormat {
  std::string glyph;

  friend bool operator==(const BulletFormat&, const BulletFormat&) = default;
};

// The marker is prefix, the item's number in the style, suffix; with `chain` the numbers of
// the enclosing numbered items come before the number.
struct NumberFormat {
  NumberStyle style = NumberStyle::Decimal;
  std::string prefix;
  std::string suffix;
  bool chain = false;

  friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

struct ListFormat : std::variant<BulletFormat, NumberFormat> {
  using Bullet = BulletFormat;
  using Number = NumberFormat;
  using variant::variant;
};

// "A" … "Z", "AA" … (bijective base 26); "0" for 0.
std::string alpha_numeral(uint64_t n);
// "I" … "MMMCMXCIX" for 1 to 3999; the decimal digits outside that range.
std::string roman_numeral(uint64_t n);
// n written in the style ("07" for DecimalZero 7, "iv" for LowerRoman 4).
std::string format_list_number(NumberStyle style, uint64_t n);
// The label of the item numbered n; `enclosing` holds the numbers of the items of the
// enclosing numbered lists, outermost first (written in decimal when the format chains).
std::string multilevel_label(const ListFormat& format, uint64_t n,
                             std::span<const uint64_t> enclosing);

}  // namespace qm::model
