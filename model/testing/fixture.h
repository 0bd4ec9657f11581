#pragma once

// Small data sets for the model's tests.

#include <expected>
#include <optional>
#include <string>

#include "model/default_data_set.h"
#include "model/mailbox.h"
#include "model/model_error.h"

namespace qm::model::fixture {

// The default folders of the default data set's account 1.
inline constexpr FolderId kInbox = 1, kDrafts = 2, kSentItems = 3, kDeletedItems = 4,
                          kJunkEmail = 7, kOutbox = 8, kSearchFolders = 10, kCalendar = 11;

// Stores a folder under a fresh id, unchecked, as a loaded data set may hold it.
inline FolderId put_folder(Mailbox& mailbox, AccountId account, std::optional<FolderId> parent,
                           std::string name, FolderKind kind = FolderKind::Mail) {
  Folder f;
  f.id = allocate_id(mailbox);
  f.account = account;
  f.parent = parent;
  f.name = std::move(name);
  f.kind = kind;
  FolderId id = f.id;
  mailbox.folders.put(std::move(f));
  return id;
}

inline ItemId put_mail(Mailbox& mailbox, FolderId folder, bool read = false) {
  MailItem item;
  item.folder = folder;
  item.read = read;
  return insert_mail_item(mailbox, std::move(item));
}

inline const Folder& folder(const Mailbox& mailbox, FolderId id) {
  return *mailbox.folders.find(id);
}

// The error text of a failed result, or "ok".
template <class T>
std::string outcome(const std::expected<T, ModelError>& result) {
  return result ? "ok" : fmt_model_error(result.error());
}

}  // namespace qm::model::fixture
