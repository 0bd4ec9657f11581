#include "model/folder.h"

namespace qm::model {

namespace {

struct RoleInfo {
  std::string_view name;
  FolderKind kind;
};

constexpr RoleInfo kRoles[kFolderRoleCount] = {
    {"Inbox", FolderKind::Mail},        {"Drafts", FolderKind::Mail},
    {"Sent Items", FolderKind::Mail},   {"Deleted Items", FolderKind::Mail},
    {"Archive", FolderKind::Mail},      {"Conversation History", FolderKind::Mail},
    {"Junk Email", FolderKind::Mail},   {"Outbox", FolderKind::Mail},
    {"RSS Feeds", FolderKind::Mail},    {"Search Folders", FolderKind::SearchRoot},
    {"Sync Issues", FolderKind::Mail},  {"Calendar", FolderKind::Calendar},
    {"Contacts", FolderKind::Contacts}, {"Journal", FolderKind::Journal},
    {"Notes", FolderKind::Notes},       {"Tasks", FolderKind::Tasks},
};

}  // namespace

std::string_view folder_role_display_name(FolderRole role) {
  return kRoles[static_cast<int>(role)].name;
}

FolderKind folder_role_kind(FolderRole role) {
  return kRoles[static_cast<int>(role)].kind;
}

}  // namespace qm::model
