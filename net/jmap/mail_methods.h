#pragma once

// The typed JMAP mail methods (RFC 8621) the send/receive engine calls: Mailbox/get,
// Email/get, Email/query, Foo/changes, Email/set, Email/import and Identity/get. Each is one
// call ("c0") in one request with the session's account id. Answers are read leniently: a
// member that is missing or of another JSON type takes the field's default.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"
#include "model/folder.h"
#include "net/jmap/request.h"
#include "net/jmap/session.h"

namespace qm::net::jmap {

struct JmapMailbox {
  std::string id;
  std::string name;
  std::optional<std::string> parent_id;
  std::optional<std::string> role;
  uint64_t sort_order = 0;
  uint64_t total_emails = 0;
  uint64_t unread_emails = 0;
  bool subscribed = true;

  friend bool operator==(const JmapMailbox&, const JmapMailbox&) = default;
};

struct JmapMailboxList {
  std::vector<JmapMailbox> mailboxes;
  std::string state;
};

struct JmapEmailList {
  std::vector<base::JsonValue> emails;  // the list's elements as received
  std::string state;
};

struct JmapIdentity {
  std::string id;
  std::string name;
  std::string email;

  friend bool operator==(const JmapIdentity&, const JmapIdentity&) = default;
};

struct JmapQueryResult {
  std::vector<std::string> ids;
  std::string query_state;
  uint64_t position = 0;
  std::optional<uint64_t> total;
};

struct JmapChanges {
  std::string old_state;
  std::string new_state;
  bool has_more_changes = false;
  std::vector<std::string> created;
  std::vector<std::string> updated;
  std::vector<std::string> destroyed;
};

struct JmapSetResult {
  std::string new_state;
  std::map<std::string, base::JsonValue, std::less<>> created;
  std::vector<std::string> updated;
  std::vector<std::string> destroyed;
  std::map<std::string, SetErrorEntry, std::less<>> not_created;
  std::map<std::string, SetErrorEntry, std::less<>> not_updated;
  std::map<std::string, SetErrorEntry, std::less<>> not_destroyed;
};

std::expected<JmapMailboxList, NetError> jmap_mailbox_get(const JmapSession& session);

std::expected<JmapEmailList, NetError> jmap_email_get(const JmapSession& session,
                                                      const std::vector<std::string>& ids,
                                                      const std::vector<std::string>& properties);

std::expected<JmapQueryResult, NetError> jmap_email_query(const JmapSession& session,
                                                          base::JsonValue filter,
                                                          base::JsonValue sort, uint64_t position,
                                                          uint64_t limit);

// `type_name` "Mailbox" or "Email"; maxChanges is sent only when given.
std::expected<JmapChanges, NetError> jmap_changes(const JmapSession& session,
                                                  std::string_view type_name,
                                                  std::string_view since_state,
                                                  std::optional<uint64_t> max_changes);

// create, update and destroy are sent only when they have entries; failure entries come
// back inside the result.
std::expected<JmapSetResult, NetError> jmap_email_set(
    const JmapSession& session, const std::map<std::string, base::JsonObject>& create,
    const std::map<std::string, base::JsonObject>& update, const std::vector<std::string>& destroy);

// Imports one uploaded message; its server id. Errors: first_jmap_set_failure's, Protocol
// "Email/import did not return an id".
std::expected<std::string, NetError> jmap_email_import(const JmapSession& session,
                                                       std::string_view blob_id,
                                                       const std::vector<std::string>& mailbox_ids,
                                                       const std::vector<std::string>& keywords);

std::expected<std::vector<JmapIdentity>, NetError> jmap_identity_get(const JmapSession& session);

std::optional<JmapMailbox> read_jmap_mailbox(const base::JsonValue& value);
std::optional<JmapIdentity> read_jmap_identity(const base::JsonValue& value);
JmapQueryResult read_jmap_query_result(const base::JsonValue& value);
JmapChanges read_jmap_changes(const base::JsonValue& value);
JmapSetResult read_jmap_set_result(const base::JsonValue& value);

// The result unchanged when it holds no failure entry; otherwise Jmap with the type and
// "{id}: {description}" of the smallest id of notCreated, else notUpdated, else notDestroyed.
std::expected<JmapSetResult, NetError> first_jmap_set_failure(JmapSetResult result);

// "inbox", "drafts", "sent", "trash", "archive", "junk" (ASCII case ignored) as folder roles.
std::optional<model::FolderRole> jmap_role_to_folder_role(std::string_view role);

}  // namespace qm::net::jmap
