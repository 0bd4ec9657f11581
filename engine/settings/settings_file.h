#pragma once

// settings.json in the profile folder: the option values that differ from the defaults,
// the main window's ui state and the recent searches.
//
//   {
//     "version": 1,
//     "settings": {"general.theme": "dark"},
//     "view": {"auto_send_receive_minutes": 30, ..., "zoom": 100},
//     "recentSearches": ["from:ann"]
//   }
//
// Written indented, the four members in this order and always present, the members of
// nested objects in byte order of their keys, no line feed at the end. Read from an
// object (members in any order, each at most once, unknown ones skipped, missing ones
// defaulted) or from an array of at most four elements in member order.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "base/record.h"
#include "engine/options/option_values.h"

namespace qm::engine {

inline constexpr uint64_t kMaxSettingsFileBytes = 8388608;
inline constexpr std::string_view kSettingsFileName = "settings.json";

struct SettingsFile {
  uint32_t version = 0;  // written as 1; not interpreted
  base::JsonValue settings;
  base::JsonValue view;
  std::vector<std::string> recent_searches;

  friend bool operator==(const SettingsFile&, const SettingsFile&) = default;
};

// Version 1 with copies of the parts.
SettingsFile settings_file_from_parts(const OptionValues& options, base::JsonValue view,
                                      std::vector<std::string> recent_searches);

// The file's bytes, or the writer's message (a value nested too deep to read back).
std::expected<std::string, std::string> serialize_settings_file(const SettingsFile& file);

// The file read from a whole text, or the reader's message with " at line {} column {}".
// Nesting past 127 levels is refused.
std::expected<SettingsFile, std::string> read_settings_file(std::string_view text);

// Replaces settings.json in the folder so that it holds the old or the new bytes whole,
// even after a crash; "cannot write {path}: {error}" on failure, the old file untouched.
std::expected<void, std::string> write_settings_file(const std::filesystem::path& folder,
                                                     std::string_view bytes);

// Why a settings file could not be loaded.
struct SettingsLoadError {
  // True when the content is at fault (too large, not the file's form): the file is to be
  // set aside. False for a failure of the system (permission, a busy device), after which
  // the file may read another time and is left where it is.
  bool content = false;
  std::string text;
};

// None when the folder has no settings.json; else the file, or why it could not be read:
// the system's error text, "{path} is larger than 8388608 bytes", or read_settings_file's
// message.
std::expected<std::optional<SettingsFile>, SettingsLoadError> load_settings_file(
    const std::filesystem::path& folder);

}  // namespace qm::engine

namespace qm::base {
template <>
const StoredType& stored_type<engine::SettingsFile>();
}  // namespace qm::base
