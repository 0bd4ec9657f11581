#include "net/imap/folder_list.h"

#include <set>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/imap/mailbox_commands.h"

namespace qm::net::imap {
namespace {

using model::FolderRole;

struct NamedRole {
  std::string_view name;
  FolderRole role;
};

constexpr NamedRole kAttributeRoles[] = {
    {"\\sent", FolderRole::SentItems},     {"\\junk", FolderRole::JunkEmail},
    {"\\trash", FolderRole::DeletedItems}, {"\\drafts", FolderRole::Drafts},
    {"\\archive", FolderRole::Archive},
};

constexpr NamedRole kNameRoles[] = {
    {"inbox", FolderRole::Inbox},
    {"draft", FolderRole::Drafts},
    {"drafts", FolderRole::Drafts},
    {"sent", FolderRole::SentItems},
    {"sent mail", FolderRole::SentItems},
    {"sent items", FolderRole::SentItems},
    {"sent messages", FolderRole::SentItems},
    {"trash", FolderRole::DeletedItems},
    {"bin", FolderRole::DeletedItems},
    {"deleted items", FolderRole::DeletedItems},
    {"deleted messages", FolderRole::DeletedItems},
    {"archive", FolderRole::Archive},
    {"archives", FolderRole::Archive},
    {"junk", FolderRole::JunkEmail},
    {"spam", FolderRole::JunkEmail},
    {"bulk mail", FolderRole::JunkEmail},
    {"junk email", FolderRole::JunkEmail},
    {"junk e-mail", FolderRole::JunkEmail},
    {"outbox", FolderRole::Outbox},
};

std::expected<std::vector<RemoteFolderEntry>, NetError> list_once(ImapClient& client) {
  auto listed = imap_list(client, "LIST", "", "*");
  if (!listed) return std::unexpected(std::move(listed.error()));
  std::set<std::string> subscribed;
  if (auto lsub = imap_list(client, "LSUB", "", "*"); lsub) {
    for (const ListEntry& e : *lsub) subscribed.insert(e.name);
  } else if (is_connection_failure(lsub.error())) {
    return std::unexpected(std::move(lsub.error()));
  }
  const bool marks_special =
      offers(client, "SPECIAL-USE") || list_contains_ignore_case(client.capabilities, "XLIST");

  std::set<FolderRole> taken;
  for (const ListEntry& e : *listed) {
    if (auto role = role_from_attributes(e.name, e.attributes)) taken.insert(*role);
  }
  std::vector<RemoteFolderEntry> out;
  for (ListEntry& e : *listed) {
    RemoteFolderEntry entry;
    entry.name = std::move(e.name);
    entry.attributes = std::move(e.attributes);
    entry.delimiter = e.delimiter;
    entry.display_name = entry.name;
    if (e.delimiter) {
      std::string delimiter;
      base::append_utf8(delimiter, *e.delimiter);
      const size_t at = entry.name.rfind(delimiter);
      if (at != std::string::npos && at != 0) {
        entry.parent = entry.name.substr(0, at);
        entry.display_name = entry.name.substr(at + delimiter.size());
      }
    }
    entry.role = role_from_attributes(entry.name, entry.attributes);
    const bool top_or_under_inbox =
        !entry.parent || base::equals_ignore_ascii_case(*entry.parent, "inbox");
    if (!entry.role && !marks_special && top_or_under_inbox) {
      const auto by_name = folder_role_from_name(entry.display_name);
      if (by_name && taken.insert(*by_name).second) entry.role = by_name;
    }
    entry.selectable = !list_contains_ignore_case(entry.attributes, "\\Noselect") &&
                       !list_contains_ignore_case(entry.attributes, "\\NonExistent");
    if (base::equals_ignore_ascii_case(entry.name, "INBOX")) {
      entry.display_name = "Inbox";
      entry.subscribed = true;
    } else {
      entry.subscribed = subscribed.contains(entry.name);
    }
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

std::optional<FolderRole> role_from_attributes(std::string_view name,
                                               std::span<const std::string> attributes) {
  if (base::equals_ignore_ascii_case(name, "INBOX")) return FolderRole::Inbox;
  for (const std::string& attribute : attributes) {
    const std::string lower = base::ascii_lower(attribute);
    for (const NamedRole& r : kAttributeRoles) {
      if (lower == r.name) return r.role;
    }
  }
  return std::nullopt;
}

std::optional<FolderRole> folder_role_from_name(std::string_view name) {
  const std::string lower = base::ascii_lower(base::trim_white_space(name));
  for (const NamedRole& r : kNameRoles) {
    if (lower == r.name) return r.role;
  }
  return std::nullopt;
}

std::expected<std::vector<RemoteFolderEntry>, NetError> list_remote_folders(
    ImapAccountContext& context) {
  return run_with_reconnect(context, list_once);
}

}  // namespace qm::net::imap
