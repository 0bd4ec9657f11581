#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/folder.h"
#include "model/view_settings.h"

namespace qm::engine {

// The modules of the main window, in this order.
enum class Module : uint8_t { Mail, Calendar, People, Tasks, Notes, Folders, Shortcuts };

// "Mail", "Calendar", "People", "Tasks", "Notes", "Folders" or "Shortcuts".
std::string_view module_name(Module module);

// The module that shows a folder of this kind: Calendar, People, Tasks and Notes for
// their kinds, Mail for every other kind.
Module module_for_folder_kind(model::FolderKind kind);

// The folder kind the module shows; none for Folders and Shortcuts, which show any.
std::optional<model::FolderKind> module_folder_kind(Module module);

// The default-folder role a module opens; none for Folders and Shortcuts.
std::optional<model::FolderRole> module_default_role(Module module);

// How the mail folder pane is shown: whole, as a narrow strip with a fly-out, or not.
enum class FolderPaneState : uint8_t { Normal, Minimized, Off };

// Where the main search box searches. Stored as "CurrentFolder", "Subfolders",
// "CurrentMailbox", "AllMailboxes" and "allItems" (every module's items).
enum class SearchScope : uint8_t {
  CurrentFolder,
  Subfolders,
  CurrentMailbox,
  AllMailboxes,
  AllItems
};

// The ui state of the main window that commands read and change and that settings.json
// keeps as its `view` (engine/state/view_state_form.h has its JSON form). Members are in
// the order of the stored array form.
struct ViewState {
  Module module = Module::Mail;
  FolderPaneState folder_pane = FolderPaneState::Normal;
  bool favorites_visible = true;
  model::ReadingPanePos reading_pane = model::ReadingPanePos::Right;
  bool simplified_ribbon = true;
  bool ribbon_collapsed = false;
  bool status_bar = true;
  bool reading_view = false;
  uint16_t zoom = 100;  // percent, 10 to 500; 0 is drawn as 100
  bool dark = false;
  bool focused_tab = true;
  std::string search;  // the text of the main search box
  SearchScope search_scope = SearchScope::CurrentFolder;
  // Per folder id: collapsed group labels and tagged entries (state_entries.h).
  std::map<uint64_t, std::vector<std::string>> collapsed_groups;
  bool maximized = true;
  bool minimized = false;
  bool ribbon_auto_hide = false;
  std::vector<std::string> quick_access = {"sendReceive.all", "app.undo"};
  std::optional<Module> pinned_app;
  bool work_offline = false;
  uint32_t auto_send_receive_minutes = 30;
  bool send_immediately = true;

  friend bool operator==(const ViewState&, const ViewState&) = default;
};

}  // namespace qm::engine
