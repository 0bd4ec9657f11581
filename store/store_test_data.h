#pragma once

// Small records for the store's tests.

#include <string>

#include "model/folder.h"
#include "model/mail_item.h"

namespace qm::store::testing {

// A mail item filed in folder 1.
inline model::MailItem mail_item(model::ItemId id, std::string subject = "subject") {
  model::MailItem item;
  item.id = id;
  item.folder = 1;
  item.subject = std::move(subject);
  return item;
}

inline model::Folder folder(model::FolderId id, std::string name) {
  model::Folder folder;
  folder.id = id;
  folder.name = std::move(name);
  return folder;
}

}  // namespace qm::store::testing
