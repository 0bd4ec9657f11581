#include "apps/quillmere-cli/mail_files.h"

#include <fmt/format.h>

#include <filesystem>

#include "apps/quillmere-cli/cli_output.h"
#include "apps/quillmere-cli/cli_session.h"
#include "apps/quillmere-cli/run_show.h"
#include "base/utf8.h"
#include "engine/dispatcher.h"

namespace qm::cli {

namespace {

std::string folder_name(const engine::Session& session, model::FolderId folder) {
  const model::Folder* found = session.data.folders.find(folder);
  return found != nullptr ? found->name : std::string();
}

uint64_t count_of(const base::JsonValue& result, std::string_view key) {
  const base::JsonValue* value = result.find(key);
  return value != nullptr ? value->as_u64().value_or(0) : 0;
}

// The session and the folder that every mail file command starts with.
struct FileTarget {
  engine::Session session;
  model::FolderId folder = 0;
};

std::expected<FileTarget, std::string> open_target(const SessionSource& origin,
                                                   const std::optional<std::string>& folder,
                                                   ProfileUse use) {
  auto session = open_cli_session(origin, use);
  if (!session) return std::unexpected(session.error());
  auto id = resolve_cli_folder(*session, folder);
  if (!id) return std::unexpected(id.error());
  return FileTarget{std::move(*session), *id};
}

}  // namespace

std::expected<base::JsonValue, std::string> run_file_command(engine::Session& session,
                                                             std::string_view action,
                                                             const std::string& path,
                                                             model::FolderId folder) {
  std::string absolute = path;
  if (!path.empty()) {
    std::error_code ec;
    auto made = std::filesystem::absolute(path, ec);
    if (!ec) absolute = made.string();
  }
  if (!base::is_valid_utf8(absolute)) {
    return std::unexpected(
        fmt::format("{}: the path is not valid UTF-8", base::to_valid_utf8(path)));
  }
  auto result = engine::execute_command(
      session, "file.openExport",
      base::JsonObject{{"action", action}, {"folder", folder}, {"path", absolute}});
  if (!result) {
    return std::unexpected(fmt::format("{}: {}", path, engine::fmt_command_error(result.error())));
  }
  return std::move(*result);
}

std::expected<void, std::string> run_import_eml(const command::ImportEml& command) {
  auto target = open_target(command.origin, command.folder, ProfileUse::Writes);
  if (!target) return std::unexpected(target.error());
  uint64_t imported = 0;
  for (const std::string& file : command.files) {
    auto result = run_file_command(target->session, "importEml", file, target->folder);
    if (!result) return std::unexpected(result.error());
    ++imported;
  }
  return write_stdout(fmt::format("Imported {} message(s) into {}.\n", imported,
                                  folder_name(target->session, target->folder)));
}

std::expected<void, std::string> run_import_mbox(const command::ImportMbox& command) {
  auto target = open_target(command.origin, command.folder, ProfileUse::Writes);
  if (!target) return std::unexpected(target.error());
  auto result = run_file_command(target->session, "importMbox", command.file, target->folder);
  if (!result) return std::unexpected(result.error());
  return write_stdout(fmt::format("Imported {} message(s) into {}.\n",
                                  count_of(*result, "imported"),
                                  folder_name(target->session, target->folder)));
}

std::expected<void, std::string> run_export_mbox(const command::ExportMbox& command) {
  auto target = open_target(command.origin, command.folder, ProfileUse::ReadOnly);
  if (!target) return std::unexpected(target.error());
  auto result = run_file_command(target->session, "exportMbox", command.file, target->folder);
  if (!result) return std::unexpected(result.error());
  return write_stdout(fmt::format("Exported {} message(s) from {} to {}.\n",
                                  count_of(*result, "exported"),
                                  folder_name(target->session, target->folder), command.file));
}

}  // namespace qm::cli
