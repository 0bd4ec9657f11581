#pragma once

// Small records for the tests of the stored data.

#include <string>

#include "model/folder.h"
#include "model/mail_item.h"

namespace qm::model::testing {

// A mail item filed in folder 1.
inline MailItem mail_item(ItemId id, std::string subject = "subject") {
  MailItem item;
  item.id = id;
  item.folder = 1;
  item.subject = std::move(subject);
  return item;
}

inline Folder folder(FolderId id, std::string name) {
  Folder folder;
  folder.id = id;
  folder.name = std::move(name);
  return folder;
}

}  // namespace qm::model::testing
