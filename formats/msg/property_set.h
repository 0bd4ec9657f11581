#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formats/cfb/compound_file.h"

// The property layer of .msg item files: property streams of fixed entries and one stream
// per variable-length value, read into property sets with every size and count bounded.
namespace qm::formats {

struct PropertyInteger {
  int64_t value = 0;
};
struct PropertyFlag {
  bool value = false;
};
struct PropertyTime {
  uint64_t filetime = 0;
};
struct PropertyFloat {
  double value = 0;
};
struct PropertyText {
  std::string value;
};
struct PropertyBytes {
  std::string value;
};
struct PropertyTextList {
  std::vector<std::string> values;
};
using PropertyValue = std::variant<PropertyInteger, PropertyFlag, PropertyTime, PropertyFloat,
                                   PropertyText, PropertyBytes, PropertyTextList>;

struct PropertySet {
  std::map<std::pair<uint16_t, uint16_t>, PropertyValue> values;  // (id, type)
  uint32_t code_page = 1252;
};

inline constexpr size_t kMaxSingleProperties = 8192;
inline constexpr size_t kMaxMultiValues = 4096;
inline constexpr size_t kMaxListValues = 1024;
inline constexpr uint64_t kMaxMsgStreamBytes = 67108864;

// One read of a .msg file: the container and the stream bytes the read may still load.
struct MsgReadContext {
  const CompoundFile* file = nullptr;
  uint64_t budget = 0;
};

std::optional<std::string> read_msg_stream(MsgReadContext& context, std::string_view path);
std::vector<CfbEntry> list_storage_entries(const MsgReadContext& context, std::string_view path);

// The properties of the storage at `path` whose property stream has a header of
// `header_size` bytes; empty when the stream is missing. Never fails.
PropertySet read_property_set(MsgReadContext& context, std::string_view path, size_t header_size,
                              uint32_t default_code_page);

std::optional<int64_t> prop_int(const PropertySet& set, uint16_t id);
std::optional<std::string> prop_text(const PropertySet& set, uint16_t id);
std::optional<std::string> prop_trimmed_text(const PropertySet& set, uint16_t id);

}  // namespace qm::formats
