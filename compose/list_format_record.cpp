#include "compose/list_format_record.h"

namespace qm::base {

using namespace compose;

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
          struct_variant<NumberFormat>(
              "Number",
              {field<&NumberFormat::style>("style"), field<&NumberFormat::prefix>("prefix"),
               field<&NumberFormat::suffix>("suffix"), field<&NumberFormat::chain>("chain")}),
      });
  return type;
}

template <>
const StoredType& stored_type<ListFormatEntry>() {
  static const Record<ListFormatEntry> type("ListFormatEntry",
                                            {
                                                field<&ListFormatEntry::ordinal>("ordinal"),
                                                field<&ListFormatEntry::numbered>("numbered"),
                                                field<&ListFormatEntry::key>("key"),
                                                field<&ListFormatEntry::levels>("levels"),
                                            });
  return type;
}

}  // namespace qm::base

namespace qm::compose {

std::vector<model::Block> saved_list_style_blocks(const std::vector<ListFormat>& levels) {
  // A list of formats always has a stored form.
  return {model::PreBlock{base::to_stored_text(levels).value()}};
}

std::optional<std::vector<ListFormat>> saved_list_style_levels(
    const std::vector<model::Block>& blocks) {
  const auto* pre = blocks.empty() ? nullptr : std::get_if<model::PreBlock>(&blocks.front());
  if (pre == nullptr) return std::nullopt;
  auto levels = base::read_stored_text<std::vector<ListFormat>>(pre->text);
  if (!levels || levels->empty() || levels->size() > kMaxListLevels) return std::nullopt;
  return std::move(*levels);
}

}  // namespace qm::compose
