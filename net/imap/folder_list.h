#pragma once

// An account's folders on the server (LIST and LSUB), with display names, parents and the
// roles of the default folders, from special-use attributes or else well-known names.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/folder.h"
#include "net/imap/account_session.h"

namespace qm::net::imap {

struct RemoteFolderEntry {
  std::string name;          // as listed (decoded); every later command uses it
  std::string display_name;  // the last level, or "Inbox"
  std::vector<std::string> attributes;
  std::optional<std::string> parent;  // the name before the last delimiter
  std::optional<char32_t> delimiter;
  bool selectable = true;  // false for \Noselect and \NonExistent
  bool subscribed = false;
  std::optional<model::FolderRole> role;
  friend bool operator==(const RemoteFolderEntry&, const RemoteFolderEntry&) = default;
};

// LIST "" "*" and LSUB "" "*" under the reconnect-once rule; entries in LIST order. A
// refused LSUB leaves every folder but the inbox unsubscribed.
std::expected<std::vector<RemoteFolderEntry>, NetError> list_remote_folders(
    ImapAccountContext& context);

// INBOX (any case) is the inbox; otherwise the first of \Sent, \Junk, \Trash, \Drafts,
// \Archive among the attributes.
std::optional<model::FolderRole> role_from_attributes(std::string_view name,
                                                      std::span<const std::string> attributes);

// Well-known names ("Sent Items", "Spam", "bin", …), trimmed and ASCII case-insensitive.
std::optional<model::FolderRole> folder_role_from_name(std::string_view name);

}  // namespace qm::net::imap
