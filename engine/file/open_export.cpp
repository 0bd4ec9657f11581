#include "engine/file/open_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "base/json_value_writer.h"
#include "engine/dialog_requests.h"
#include "engine/folder_ref.h"
#include "engine/session.h"
#include "formats/import_detection.h"
#include "mailfiles/mail_import.h"
#include "mailfiles/mbox_export.h"

namespace qm::engine {

namespace {

CommandError store_failure(const store::StoreError& error) {
  return command_failed(store::fmt_store_error(error));
}

// The folder a text names, read as given and then with "/" as the path separator.
std::optional<model::FolderId> folder_by_text(const Session& session, const std::string& text) {
  if (auto found = resolve_folder_ref(session, base::JsonValue(text))) return found;
  std::string path = text;
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path == text) return std::nullopt;
  return resolve_folder_ref(session, base::JsonValue(path));
}

// The action of "import": by extension or content; a directory is a Maildir.
std::expected<std::string, CommandError> import_action_for(const std::string& path) {
  auto kind = formats::detect_import_file(path);
  if (kind && *kind) return std::string(formats::import_action(**kind));
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::string("importMaildir");
  return std::unexpected(bad_params(fmt::format("{}: unknown file type", path)));
}

CommandResult import_eml(Session& session, const std::string& path, model::FolderId folder) {
  store::Store* store = session.store ? &*session.store : nullptr;
  auto id = mailfiles::add_imported_message(store, session.data, path, folder);
  if (!id) return std::unexpected(store_failure(id.error()));
  return base::JsonObject{{"folder", folder}, {"ids", base::JsonArray{*id}}, {"imported", 1}};
}

CommandResult import_many(Session& session, bool maildir, const std::string& path,
                          model::FolderId folder) {
  store::Store* store = session.store ? &*session.store : nullptr;
  auto result =
      maildir
          ? mailfiles::import_maildir(session.data, path, folder, mailfiles::kImportByteCap, store)
          : mailfiles::import_mbox(session.data, path, folder, mailfiles::kImportByteCap, store);
  if (!result) return std::unexpected(store_failure(result.error()));
  base::JsonObject answer{{"folder", folder}, {"imported", result->ids.size()}};
  // What was left out is told, so that a partial import is not taken for a whole one.
  if (!result->notes.complete()) {
    answer.set("skipped", result->notes.skipped.size());
    if (result->notes.stopped) answer.set("stopped", *result->notes.stopped);
  }
  return answer;
}

CommandResult export_mbox(Session& session, const std::string& path, model::FolderId folder) {
  std::vector<const model::MailItem*> items = model::mail_in_folder(session.data, folder);
  std::stable_sort(items.begin(), items.end(),
                   [](const model::MailItem* a, const model::MailItem* b) {
                     if (a->received.unix != b->received.unix) {
                       return a->received.unix < b->received.unix;
                     }
                     return a->id < b->id;
                   });
  const store::Store* store = session.store ? &*session.store : nullptr;
  auto result = mailfiles::export_mbox(path, items, store);
  if (!result) return std::unexpected(store_failure(result.error()));
  return base::JsonObject{{"exported", result->messages}, {"path", path}};
}

}  // namespace

std::expected<model::FolderId, CommandError> mail_folder_target(const Session& session,
                                                                const base::JsonValue& args) {
  model::FolderId id = session.current_folder;
  if (const base::JsonValue* given = args.find("folder")) {
    if (const auto number = given->as_u64()) {
      id = *number;
    } else if (const std::string* text = given->as_string()) {
      const auto found = folder_by_text(session, *text);
      if (!found) {
        auto json = base::to_json(*given);
        return std::unexpected(bad_params("no such folder: " + (json ? *json : *text)));
      }
      id = *found;
    }
  }
  const model::Folder* folder = session.data.folders.find(id);
  if (folder == nullptr) return std::unexpected(bad_params(fmt::format("no such folder {}", id)));
  if (folder->kind != model::FolderKind::Mail) {
    return std::unexpected(bad_params(fmt::format("\"{}\" is not a mail folder", folder->name)));
  }
  return id;
}

CommandResult open_export(Session& session, const base::JsonValue& args) {
  const base::JsonValue* action_value = args.find("action");
  const std::string* action_text = action_value ? action_value->as_string() : nullptr;
  if (action_text == nullptr) return dialog_result(session, "importExport", base::JsonObject{});
  const base::JsonValue* path_value = args.find("path");
  const std::string* path = path_value ? path_value->as_string() : nullptr;
  if (path == nullptr) return std::unexpected(bad_params("`path` (string) required"));

  std::string action = *action_text;
  if (action == "import") {
    auto chosen = import_action_for(*path);
    if (!chosen) return std::unexpected(chosen.error());
    action = *chosen;
  }
  const bool mail_action = action == "importEml" || action == "importMbox" ||
                           action == "importMaildir" || action == "exportMbox";
  if (!mail_action) {
    constexpr std::string_view kLater[] = {"importMsg", "importIcs", "importVcf", "importCsv",
                                           "exportIcs", "exportVcf", "exportCsv"};
    if (std::find(std::begin(kLater), std::end(kLater), action) != std::end(kLater)) {
      return std::unexpected(command_failed(fmt::format("`{}` is not available yet", action)));
    }
    return std::unexpected(bad_params(fmt::format("unknown action `{}`", action)));
  }
  auto folder = mail_folder_target(session, args);
  if (!folder) return std::unexpected(folder.error());
  if (action == "importEml") return import_eml(session, *path, *folder);
  if (action == "exportMbox") return export_mbox(session, *path, *folder);
  return import_many(session, action == "importMaildir", *path, *folder);
}

}  // namespace qm::engine
