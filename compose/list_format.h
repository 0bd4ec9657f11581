#pragma once

// The look of the markers of one list level, and a window's binding of level formats to
// one list of its body. Formats are not part of the document: the window keeps them
// beside it.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qm::compose {

enum class NumberStyle { Decimal, DecimalZero, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

// The marker is the glyph.
struct BulletFormat {
  std::string glyph;

  friend bool operator==(const BulletFormat&, const BulletFormat&) = default;
};

// The marker is prefix, the item's number in the style, suffix; with `chain` the numbers
// of the enclosing numbered items come first.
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

// Level formats bound to one list of the body, found again by its place among the
// body's lists and the opening text of its first item.
struct ListFormatEntry {
  uint64_t ordinal = 0;            // index of the bound list among the lists of the body
  bool numbered = false;           // the bound list was numbered when bound
  std::string key;                 // the bound list's preview text when bound
  std::vector<ListFormat> levels;  // [0] the list itself, [k] lists k levels inside it

  friend bool operator==(const ListFormatEntry&, const ListFormatEntry&) = default;
};

}  // namespace qm::compose
