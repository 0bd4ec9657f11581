#include "engine/views/view_checks.h"

#include "engine/folder_ref.h"
#include "engine/session.h"
#include "engine/views/view_items.h"

namespace qm::engine {
namespace {

const model::Folder* selected_folder(const Session& session) {
  return session.data.folders.find(session.current_folder);
}

}  // namespace

std::optional<std::string_view> folder_selected_available(const Session& session) {
  if (selected_folder(session) == nullptr) return "no folder is selected";
  return std::nullopt;
}

std::optional<std::string_view> conversations_on_available(const Session& session) {
  if (auto reason = folder_selected_available(session)) return reason;
  if (!view_settings_of_folder(session, session.current_folder).conversations) {
    return "Show as Conversations is off";
  }
  return std::nullopt;
}

std::optional<std::string_view> preview_lines_available(const Session& session) {
  const model::Folder* folder = selected_folder(session);
  if (folder == nullptr) return "no folder is selected";
  switch (folder->kind) {
    case model::FolderKind::Calendar:
    case model::FolderKind::Contacts:
    case model::FolderKind::Notes:
      return "not available in this view";
    default:
      return std::nullopt;
  }
}

std::optional<std::string_view> focused_tab_available(const Session& session) {
  const model::Folder* folder = selected_folder(session);
  if (folder == nullptr || folder->role != model::FolderRole::Inbox) {
    return "Focused Inbox applies to the Inbox";
  }
  if (!view_settings_of_folder(session, folder->id).focused_inbox) return "Focused Inbox is off";
  return std::nullopt;
}

std::expected<model::FolderId, CommandError> view_target_folder(const Session& session) {
  return folder_arg(session, base::JsonValue());
}

void store_view_settings(Session& session, model::FolderId folder,
                         const model::ViewSettings& settings, bool drop_defaults) {
  if (drop_defaults && settings == model::ViewSettings{}) {
    session.data.views.erase(folder);
  } else {
    session.data.views.put(folder, settings);
  }
}

}  // namespace qm::engine
