#include "engine/view_state.h"

#include <array>

namespace qm::engine {

std::string_view module_name(Module module) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "Mail", "Calendar", "People", "Tasks", "Notes", "Folders", "Shortcuts"};
  return kNames[static_cast<size_t>(module)];
}

Module module_for_folder_kind(model::FolderKind kind) {
  switch (kind) {
    case model::FolderKind::Calendar:
      return Module::Calendar;
    case model::FolderKind::Contacts:
      return Module::People;
    case model::FolderKind::Tasks:
      return Module::Tasks;
    case model::FolderKind::Notes:
      return Module::Notes;
    default:
      return Module::Mail;
  }
}

namespace {

// What each module shows, in the order of Module: the folder kind and the role of the
// folder it opens by default; Folders and Shortcuts show any folder and open none.
struct ModuleFolders {
  std::optional<model::FolderKind> kind;
  std::optional<model::FolderRole> role;
};
constexpr std::array<ModuleFolders, 7> kModuleFolders = {{
    {model::FolderKind::Mail, model::FolderRole::Inbox},
    {model::FolderKind::Calendar, model::FolderRole::Calendar},
    {model::FolderKind::Contacts, model::FolderRole::Contacts},
    {model::FolderKind::Tasks, model::FolderRole::Tasks},
    {model::FolderKind::Notes, model::FolderRole::Notes},
    {},
    {},
}};

}  // namespace

std::optional<model::FolderKind> module_folder_kind(Module module) {
  return kModuleFolders[static_cast<size_t>(module)].kind;
}

std::optional<model::FolderRole> module_default_role(Module module) {
  return kModuleFolders[static_cast<size_t>(module)].role;
}

}  // namespace qm::engine
