#include "engine/file/open_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "base/json_value_writer.h"
#include "engine/dialog_requests.h"
#include "engine/file/item_files.h"
#include "engine/folder_ref.h"
#include "engine/session.h"
#include "formats/import_detection.h"
#include "model/folder_tree.h"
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

namespace {

// The folder id that `folder` names, as a number or as a text; none when it is absent or
// of another type.
std::expected<std::optional<model::FolderId>, CommandError> named_folder(
    const Session& session, const base::JsonValue& args) {
  const base::JsonValue* given = args.find("folder");
  if (given == nullptr) return std::nullopt;
  if (const auto number = given->as_u64()) return *number;
  const std::string* text = given->as_string();
  if (text == nullptr) return std::nullopt;
  if (const auto found = folder_by_text(session, *text)) return *found;
  auto json = base::to_json(*given);
  return std::unexpected(bad_params("no such folder: " + (json ? *json : *text)));
}

// The account of the current folder, else the default account, else the first one.
std::optional<model::AccountId> home_account(const Session& session) {
  if (session.data.folders.find(session.current_folder) != nullptr) {
    return model::folder_account(session.data, session.current_folder);
  }
  const std::vector<model::Account>& accounts = *session.data.accounts;
  if (accounts.empty()) return std::nullopt;
  for (const model::Account& account : accounts) {
    if (account.is_default) return account.id;
  }
  return accounts.front().id;
}

}  // namespace

std::expected<model::FolderId, CommandError> mail_folder_target(const Session& session,
                                                                const base::JsonValue& args) {
  auto named = named_folder(session, args);
  if (!named) return std::unexpected(named.error());
  const model::FolderId id = named->value_or(session.current_folder);
  const model::Folder* folder = session.data.folders.find(id);
  if (folder == nullptr) return std::unexpected(bad_params(fmt::format("no such folder {}", id)));
  if (folder->kind != model::FolderKind::Mail) {
    return std::unexpected(bad_params(fmt::format("\"{}\" is not a mail folder", folder->name)));
  }
  return id;
}

std::expected<model::FolderId, CommandError> kind_folder_target(const Session& session,
                                                                const base::JsonValue& args,
                                                                model::FolderKind kind,
                                                                model::FolderRole role) {
  auto named = named_folder(session, args);
  if (!named) return std::unexpected(named.error());
  if (*named) {
    const model::Folder* folder = session.data.folders.find(**named);
    if (folder == nullptr) {
      return std::unexpected(bad_params(fmt::format("no such folder {}", **named)));
    }
    if (folder->kind != kind) {
      return std::unexpected(
          bad_params(fmt::format("\"{}\" cannot hold these items", folder->name)));
    }
    return **named;
  }
  if (const auto account = home_account(session)) {
    if (auto found = model::folder_by_role(session.data, *account, role)) return *found;
  }
  for (const model::Folder& folder : session.data.folders) {
    if (folder.kind == kind) return folder.id;
  }
  return std::unexpected(command_failed(fmt::format(
      "there is no {} folder", role == model::FolderRole::Calendar ? "Calendar" : "Contacts")));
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
    if (auto done = run_item_file_action(session, action, *path, args)) return *std::move(done);
    return std::unexpected(bad_params(fmt::format("unknown action `{}`", action)));
  }
  auto folder = mail_folder_target(session, args);
  if (!folder) return std::unexpected(folder.error());
  if (action == "importEml") return import_eml(session, *path, *folder);
  if (action == "exportMbox") return export_mbox(session, *path, *folder);
  return import_many(session, action == "importMaildir", *path, *folder);
}

}  // namespace qm::engine
