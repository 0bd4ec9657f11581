#pragma once

// What the view commands of the mail module share: their availability checks, the folder
// they act on and the editing of a folder's list settings.

#include <expected>
#include <optional>
#include <string_view>

#include "engine/command_error.h"
#include "model/ids.h"
#include "model/view_settings.h"

namespace qm::engine {

struct Session;

// "no folder is selected" when the selected folder does not exist.
std::optional<std::string_view> folder_selected_available(const Session& session);
// Also "Show as Conversations is off" unless the folder shows conversations.
std::optional<std::string_view> conversations_on_available(const Session& session);
// Also "not available in this view" for calendar, contacts and notes folders.
std::optional<std::string_view> preview_lines_available(const Session& session);
// "Focused Inbox applies to the Inbox" unless an Inbox is selected; "Focused Inbox is
// off" when its settings have it off.
std::optional<std::string_view> focused_tab_available(const Session& session);

// The folder a view command acts on: always the selected one, whatever its arguments
// name; NotAvailable "no folder is selected" when there is none.
std::expected<model::FolderId, CommandError> view_target_folder(const Session& session);

// Stores the folder's list settings (change a copy from view_settings_of_folder). With
// `drop_defaults`, settings equal to the defaults remove the folder's entry instead, so
// that a folder with default settings keeps none.
void store_view_settings(Session& session, model::FolderId folder,
                         const model::ViewSettings& settings, bool drop_defaults);

}  // namespace qm::engine
