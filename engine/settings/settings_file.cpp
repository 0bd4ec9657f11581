#include "engine/settings/settings_file.h"

#include <fmt/format.h>

#include "base/json_writer.h"
#include "engine/state/profile_file.h"
#include "store/durable_file.h"
#include "store/store_error.h"

namespace qm::base {

template <>
const StoredType& stored_type<engine::SettingsFile>() {
  using engine::SettingsFile;
  static const Record<SettingsFile> type(
      "SettingsFile",
      {
          field<&SettingsFile::version>("version"),
          field<&SettingsFile::settings>("settings"),
          field<&SettingsFile::view>("view"),
          field<&SettingsFile::recent_searches>("recentSearches"),
      },
      kEveryFieldDefaulted);
  return type;
}

}  // namespace qm::base

namespace qm::engine {

SettingsFile settings_file_from_parts(const OptionValues& options, base::JsonValue view,
                                      std::vector<std::string> recent_searches) {
  base::JsonObject settings;
  for (const auto& [key, value] : options.values) settings.set(key, value);
  return SettingsFile{1, base::JsonValue(std::move(settings)), std::move(view),
                      std::move(recent_searches)};
}

std::expected<std::string, std::string> serialize_settings_file(const SettingsFile& file) {
  std::string text;
  base::JsonWriter out(text, base::JsonStyle::Indented);
  if (!base::write_stored(out, file)) return std::unexpected(out.error().message);
  return text;
}

std::expected<SettingsFile, std::string> read_settings_file(std::string_view text) {
  auto file = base::read_stored_text<SettingsFile>(text);
  if (!file) return std::unexpected(file.error().text());
  return std::move(*file);
}

std::expected<void, std::string> write_settings_file(const std::filesystem::path& folder,
                                                     std::string_view bytes) {
  const std::filesystem::path target = folder / kSettingsFileName;
  auto written = state::write_profile_file(target, bytes);
  if (!written) {
    return std::unexpected(
        fmt::format("cannot write {}: {}", store::display_path(target), written.error()));
  }
  return {};
}

std::expected<std::optional<SettingsFile>, SettingsLoadError> load_settings_file(
    const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kSettingsFileName;
  auto bytes = store::read_capped(path, kMaxSettingsFileBytes);
  if (!bytes) {
    if (bytes.error().kind == store::StoreErrorKind::Io) {
      return std::unexpected(SettingsLoadError{false, bytes.error().io.message});
    }
    return std::unexpected(
        SettingsLoadError{true, fmt::format("{} is larger than {} bytes", store::display_path(path),
                                            kMaxSettingsFileBytes)});
  }
  if (!*bytes) return std::optional<SettingsFile>();
  auto file = read_settings_file(**bytes);
  if (!file) return std::unexpected(SettingsLoadError{true, std::move(file.error())});
  return std::optional<SettingsFile>(std::move(*file));
}

}  // namespace qm::engine
