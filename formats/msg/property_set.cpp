#include "formats/msg/property_set.h"

#include <algorithm>
#include <cstring>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/msg/code_pages.h"
#include "formats/text/binary_fields.h"

namespace qm::formats {
namespace {

std::optional<uint32_t> hex_value(std::string_view text, bool allow_plus) {
  if (allow_plus && text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::string without_trailing_nul(std::string text) {
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

std::optional<PropertyValue> fixed_value(uint16_t type, std::string_view v) {
  switch (type) {
    case 0x0002:
      return PropertyInteger{static_cast<int16_t>(le16(v, 0))};
    case 0x0003:
    case 0x000A:
      return PropertyInteger{static_cast<int32_t>(static_cast<uint32_t>(le64(v, 0)))};
    case 0x0004: {
      const uint32_t bits = static_cast<uint32_t>(le64(v, 0));
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return PropertyFloat{f};
    }
    case 0x0005:
    case 0x0007: {
      const uint64_t bits = le64(v, 0);
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return PropertyFloat{d};
    }
    case 0x0006:
    case 0x0014:
      return PropertyInteger{static_cast<int64_t>(le64(v, 0))};
    case 0x000B:
      return PropertyFlag{v[0] != 0};
    case 0x0040:
      return PropertyTime{le64(v, 0)};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> read_msg_stream(MsgReadContext& context, std::string_view path) {
  if (context.budget == 0 || context.file == nullptr) return std::nullopt;
  auto bytes = context.file->read(path, std::min(context.budget, kMaxMsgStreamBytes));
  if (!bytes) return std::nullopt;
  context.budget -= std::min<uint64_t>(context.budget, bytes->size());
  return bytes;
}

std::vector<CfbEntry> list_storage_entries(const MsgReadContext& context, std::string_view path) {
  if (context.file == nullptr) return {};
  return context.file->list(path, 100000).value_or(std::vector<CfbEntry>{});
}

PropertySet read_property_set(MsgReadContext& context, std::string_view path, size_t header_size,
                              uint32_t default_code_page) {
  PropertySet set;
  const std::string prefix = std::string(path) + "/";
  const std::string stream =
      read_msg_stream(context, prefix + "__properties_version1.0").value_or("");
  for (size_t at = header_size; at + 4 <= stream.size(); at += 16) {
    const uint16_t type = le16(stream, at);
    const uint16_t id = le16(stream, at + 2);
    if (at + 16 > stream.size()) break;
    auto value = fixed_value(type, std::string_view(stream).substr(at + 8, 8));
    if (!value) continue;
    const auto key = std::pair{id, type};
    if (set.values.size() >= kMaxSingleProperties && !set.values.contains(key)) continue;
    set.values[key] = std::move(*value);
  }
  std::optional<int64_t> code_page = prop_int(set, 0x3FFD);
  if (!code_page) code_page = prop_int(set, 0x3FDE);
  set.code_page = code_page && *code_page >= 0 && *code_page <= 0xFFFFFFFFll
                      ? static_cast<uint32_t>(*code_page)
                      : default_code_page;

  struct MultiValue {
    uint16_t id, type;
    uint32_t index;
    size_t order;
    std::string text;
  };
  std::vector<MultiValue> multi;
  for (const CfbEntry& entry : list_storage_entries(context, path)) {
    const std::string_view name = entry.name;
    if (!entry.is_stream || name.size() < 20 || !name.starts_with("__substg1.0_")) continue;
    const auto id = hex_value(name.substr(12, 4), false);
    const auto type = hex_value(name.substr(16, 4), false);
    if (!id || !type) continue;
    const bool has_index = name.size() > 20 && name[20] == '-';
    const uint16_t base_type = static_cast<uint16_t>(*type & ~0x1000u);
    if ((*type & 0x1000) != 0 && has_index) {
      const auto index = hex_value(name.substr(21), true);
      if (!index || multi.size() >= kMaxMultiValues) continue;
      if (base_type != 0x001E && base_type != 0x001F) continue;
      const auto bytes = read_msg_stream(context, prefix + std::string(name));
      if (!bytes) continue;
      std::string text = base_type == 0x001F ? decode_utf16le_text(*bytes)
                                             : decode_terminated_text(*bytes, set.code_page);
      multi.push_back({static_cast<uint16_t>(*id), static_cast<uint16_t>(*type), *index,
                       multi.size(), std::move(text)});
    } else if ((*type & 0x1000) == 0 && !has_index) {
      if (set.values.size() >= kMaxSingleProperties) continue;
      if (*type != 0x001E && *type != 0x001F && *type != 0x0102) continue;
      auto bytes = read_msg_stream(context, prefix + std::string(name));
      if (!bytes) continue;
      PropertyValue value =
          *type == 0x0102 ? PropertyValue(PropertyBytes{std::move(*bytes)})
          : *type == 0x001F
              ? PropertyValue(PropertyText{decode_utf16le_text(*bytes)})
              : PropertyValue(PropertyText{decode_terminated_text(*bytes, set.code_page)});
      set.values[{static_cast<uint16_t>(*id), static_cast<uint16_t>(*type)}] = std::move(value);
    }
  }
  std::stable_sort(multi.begin(), multi.end(), [](const MultiValue& a, const MultiValue& b) {
    return std::tie(a.id, a.type, a.index) < std::tie(b.id, b.type, b.index);
  });
  for (MultiValue& value : multi) {
    const auto key = std::pair{value.id, value.type};
    auto it = set.values.find(key);
    if (it == set.values.end()) it = set.values.emplace(key, PropertyTextList{}).first;
    auto* list = std::get_if<PropertyTextList>(&it->second);
    if (list == nullptr || list->values.size() >= kMaxListValues) continue;
    list->values.push_back(without_trailing_nul(std::move(value.text)));
  }
  return set;
}

std::optional<int64_t> prop_int(const PropertySet& set, uint16_t id) {
  for (const uint16_t type : {uint16_t{0x0003}, uint16_t{0x0002}, uint16_t{0x0014}}) {
    const auto it = set.values.find({id, type});
    if (it == set.values.end()) continue;
    if (const auto* value = std::get_if<PropertyInteger>(&it->second)) return value->value;
  }
  return std::nullopt;
}

std::optional<std::string> prop_text(const PropertySet& set, uint16_t id) {
  for (const uint16_t type : {uint16_t{0x001F}, uint16_t{0x001E}}) {
    const auto it = set.values.find({id, type});
    if (it == set.values.end()) continue;
    if (const auto* value = std::get_if<PropertyText>(&it->second)) {
      return without_trailing_nul(value->value);
    }
  }
  return std::nullopt;
}

std::optional<std::string> prop_trimmed_text(const PropertySet& set, uint16_t id) {
  const auto text = prop_text(set, id);
  if (!text) return std::nullopt;
  const std::string_view trimmed = base::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace qm::formats
