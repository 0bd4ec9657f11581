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

std::optional<model::FolderKind> module_folder_kind(Module module) {
  switch (module) {
    case Module::Mail:
      return model::FolderKind::Mail;
    case Module::Calendar:
      return model::FolderKind::Calendar;
    case Module::People:
      return model::FolderKind::Contacts;
    case Module::Tasks:
      return model::FolderKind::Tasks;
    case Module::Notes:
      return model::FolderKind::Notes;
    case Module::Folders:
    case Module::Shortcuts:
      break;
  }
  return std::nullopt;
}

std::optional<model::FolderRole> module_default_role(Module module) {
  switch (module) {
    case Module::Mail:
      return model::FolderRole::Inbox;
    case Module::Calendar:
      return model::FolderRole::Calendar;
    case Module::People:
      return model::FolderRole::Contacts;
    case Module::Tasks:
      return model::FolderRole::Tasks;
    case Module::Notes:
      return model::FolderRole::Notes;
    case Module::Folders:
    case Module::Shortcuts:
      break;
  }
  return std::nullopt;
}

}  // namespace qm::engine
