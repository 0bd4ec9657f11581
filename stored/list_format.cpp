#include "stored/list_format.h"

namespace qm::base {

using namespace model;

template <>
const StoredType& stored_type<NumberStyle>() {
  static const Enum<NumberStyle> type("NumberStyle", {"Decimal", "DecimalZero", "LowerAlpha",
                                                      "UpperAlpha", "LowerRoman", "UpperRoman"});
  return type;
}

template <>
const StoredType& stored_type<ListFormat>() {
  static const Variant<ListFormat> type(
      "ListFormat",
      {
          struct_variant<BulletFormat>("Bullet", {field<&BulletFormat::glyph>("glyph")}),
          struct_variant<NumberFormat>("Number",
                                       {
                                           field<&NumberFormat::style>("style"),
                                           field<&NumberFormat::prefix>("prefix"),
                                           field<&NumberFormat::suffix>("suffix"),
                                           field<&NumberFormat::chain>("chain"),
                                       }),
      });
  return type;
}

}  // namespace qm::base
