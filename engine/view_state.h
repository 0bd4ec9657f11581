#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/folder.h"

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

// The ui state of the main window that commands read and change. Only the members the
// engine core needs so far; the persisted state forms add the rest of the settings
// file's `view` with its JSON form.
struct ViewState {
  Module module = Module::Mail;
  std::string search;  // the text of the main search box

  friend bool operator==(const ViewState&, const ViewState&) = default;
};

}  // namespace qm::engine
