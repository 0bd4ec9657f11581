#include "net/jmap/mail_methods.h"

#include "base/unicode.h"

namespace qm::net::jmap {
namespace {

const base::JsonValue* member(const base::JsonValue& object, std::string_view name) {
  return object.as_object() ? object.find(name) : nullptr;
}

std::string text_of(const base::JsonValue& object, std::string_view name) {
  const base::JsonValue* value = member(object, name);
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

std::optional<std::string> optional_text_of(const base::JsonValue& object, std::string_view name) {
  const base::JsonValue* value = member(object, name);
  const std::string* text = value ? value->as_string() : nullptr;
  if (text == nullptr) return std::nullopt;
  return *text;
}

std::optional<uint64_t> number_of(const base::JsonValue& object, std::string_view name) {
  const base::JsonValue* value = member(object, name);
  return value ? value->as_u64() : std::nullopt;
}

bool bool_of(const base::JsonValue& object, std::string_view name, bool fallback) {
  const base::JsonValue* value = member(object, name);
  return value && value->as_bool() ? *value->as_bool() : fallback;
}

// The text elements of an array member.
std::vector<std::string> texts_of(const base::JsonValue& object, std::string_view name) {
  std::vector<std::string> out;
  const base::JsonValue* value = member(object, name);
  if (value == nullptr || value->as_array() == nullptr) return out;
  for (const base::JsonValue& e : *value->as_array()) {
    if (const std::string* text = e.as_string()) out.push_back(*text);
  }
  return out;
}

// An array's text elements, or an object's member names.
std::vector<std::string> ids_of(const base::JsonValue& object, std::string_view name) {
  const base::JsonValue* value = member(object, name);
  if (value && value->as_object()) {
    std::vector<std::string> out;
    for (const auto& m : *value->as_object()) out.push_back(m.first);
    return out;
  }
  return texts_of(object, name);
}

std::map<std::string, SetErrorEntry, std::less<>> errors_of(const base::JsonValue& object,
                                                            std::string_view name) {
  std::map<std::string, SetErrorEntry, std::less<>> out;
  const base::JsonValue* value = member(object, name);
  if (value == nullptr || value->as_object() == nullptr) return out;
  for (const auto& [id, entry] : *value->as_object()) out.emplace(id, read_set_error(id, entry));
  return out;
}

base::JsonArray json_texts(const std::vector<std::string>& texts) {
  return base::JsonArray(texts.begin(), texts.end());
}

base::JsonObject true_set(const std::vector<std::string>& names) {
  base::JsonObject out;
  for (const std::string& name : names) out.set(name, true);
  return out;
}

std::expected<base::JsonValue, NetError> call(const JmapSession& session, std::string_view method,
                                              base::JsonObject arguments) {
  return jmap_call_method(session, method,
                          with_account_id(session.account_id, std::move(arguments)));
}

}  // namespace

std::optional<JmapMailbox> read_jmap_mailbox(const base::JsonValue& value) {
  const base::JsonValue* id = member(value, "id");
  if (id == nullptr || id->as_string() == nullptr) return std::nullopt;
  JmapMailbox box;
  box.id = *id->as_string();
  box.name = text_of(value, "name");
  box.parent_id = optional_text_of(value, "parentId");
  box.role = optional_text_of(value, "role");
  box.sort_order = number_of(value, "sortOrder").value_or(0);
  box.total_emails = number_of(value, "totalEmails").value_or(0);
  box.unread_emails = number_of(value, "unreadEmails").value_or(0);
  box.subscribed = bool_of(value, "isSubscribed", true);
  return box;
}

std::optional<JmapIdentity> read_jmap_identity(const base::JsonValue& value) {
  const base::JsonValue* id = member(value, "id");
  if (id == nullptr || id->as_string() == nullptr) return std::nullopt;
  return JmapIdentity{*id->as_string(), text_of(value, "name"), text_of(value, "email")};
}

JmapQueryResult read_jmap_query_result(const base::JsonValue& value) {
  JmapQueryResult result;
  result.ids = texts_of(value, "ids");
  result.query_state = text_of(value, "queryState");
  result.position = number_of(value, "position").value_or(0);
  result.total = number_of(value, "total");
  return result;
}

JmapChanges read_jmap_changes(const base::JsonValue& value) {
  JmapChanges changes;
  changes.old_state = text_of(value, "oldState");
  changes.new_state = text_of(value, "newState");
  changes.has_more_changes = bool_of(value, "hasMoreChanges", false);
  changes.created = texts_of(value, "created");
  changes.updated = texts_of(value, "updated");
  changes.destroyed = texts_of(value, "destroyed");
  return changes;
}

JmapSetResult read_jmap_set_result(const base::JsonValue& value) {
  JmapSetResult result;
  result.new_state = text_of(value, "newState");
  if (const base::JsonValue* created = member(value, "created"); created && created->as_object()) {
    for (const auto& [id, entry] : *created->as_object()) result.created.emplace(id, entry);
  }
  result.updated = ids_of(value, "updated");
  result.destroyed = ids_of(value, "destroyed");
  result.not_created = errors_of(value, "notCreated");
  result.not_updated = errors_of(value, "notUpdated");
  result.not_destroyed = errors_of(value, "notDestroyed");
  return result;
}

std::expected<JmapSetResult, NetError> first_jmap_set_failure(JmapSetResult result) {
  for (const auto* failures : {&result.not_created, &result.not_updated, &result.not_destroyed}) {
    if (failures->empty()) continue;
    const SetErrorEntry& first = failures->begin()->second;
    return std::unexpected(jmap_error(first.type, first.id + ": " + first.description));
  }
  return result;
}

std::optional<model::FolderRole> jmap_role_to_folder_role(std::string_view role) {
  const std::string lower = base::ascii_lower(role);
  if (lower == "inbox") return model::FolderRole::Inbox;
  if (lower == "drafts") return model::FolderRole::Drafts;
  if (lower == "sent") return model::FolderRole::SentItems;
  if (lower == "trash") return model::FolderRole::DeletedItems;
  if (lower == "archive") return model::FolderRole::Archive;
  if (lower == "junk") return model::FolderRole::JunkEmail;
  return std::nullopt;
}

std::expected<JmapMailboxList, NetError> jmap_mailbox_get(const JmapSession& session) {
  auto answer = call(session, "Mailbox/get", base::JsonObject{{"ids", nullptr}});
  if (!answer) return std::unexpected(std::move(answer.error()));
  JmapMailboxList list;
  if (const base::JsonValue* entries = member(*answer, "list"); entries && entries->as_array()) {
    for (const base::JsonValue& e : *entries->as_array()) {
      if (auto box = read_jmap_mailbox(e)) list.mailboxes.push_back(std::move(*box));
    }
  }
  list.state = text_of(*answer, "state");
  return list;
}

std::expected<JmapEmailList, NetError> jmap_email_get(const JmapSession& session,
                                                      const std::vector<std::string>& ids,
                                                      const std::vector<std::string>& properties) {
  auto answer =
      call(session, "Email/get",
           base::JsonObject{{"ids", json_texts(ids)}, {"properties", json_texts(properties)}});
  if (!answer) return std::unexpected(std::move(answer.error()));
  JmapEmailList list;
  if (const base::JsonValue* entries = member(*answer, "list"); entries && entries->as_array())
    list.emails = *entries->as_array();
  list.state = text_of(*answer, "state");
  return list;
}

std::expected<JmapQueryResult, NetError> jmap_email_query(const JmapSession& session,
                                                          base::JsonValue filter,
                                                          base::JsonValue sort, uint64_t position,
                                                          uint64_t limit) {
  auto answer = call(session, "Email/query",
                     base::JsonObject{{"filter", std::move(filter)},
                                      {"sort", std::move(sort)},
                                      {"position", position},
                                      {"limit", limit},
                                      {"calculateTotal", true}});
  if (!answer) return std::unexpected(std::move(answer.error()));
  return read_jmap_query_result(*answer);
}

std::expected<JmapChanges, NetError> jmap_changes(const JmapSession& session,
                                                  std::string_view type_name,
                                                  std::string_view since_state,
                                                  std::optional<uint64_t> max_changes) {
  base::JsonObject arguments{{"sinceState", since_state}};
  if (max_changes) arguments.set("maxChanges", *max_changes);
  auto answer = call(session, std::string(type_name) + "/changes", std::move(arguments));
  if (!answer) return std::unexpected(std::move(answer.error()));
  return read_jmap_changes(*answer);
}

std::expected<JmapSetResult, NetError> jmap_email_set(
    const JmapSession& session, const std::map<std::string, base::JsonObject>& create,
    const std::map<std::string, base::JsonObject>& update,
    const std::vector<std::string>& destroy) {
  base::JsonObject arguments;
  auto as_object = [](const std::map<std::string, base::JsonObject>& entries) {
    base::JsonObject out;
    for (const auto& [id, value] : entries) out.set(id, value);
    return out;
  };
  if (!create.empty()) arguments.set("create", as_object(create));
  if (!update.empty()) arguments.set("update", as_object(update));
  if (!destroy.empty()) arguments.set("destroy", json_texts(destroy));
  auto answer = call(session, "Email/set", std::move(arguments));
  if (!answer) return std::unexpected(std::move(answer.error()));
  return read_jmap_set_result(*answer);
}

std::expected<std::string, NetError> jmap_email_import(const JmapSession& session,
                                                       std::string_view blob_id,
                                                       const std::vector<std::string>& mailbox_ids,
                                                       const std::vector<std::string>& keywords) {
  base::JsonObject email{
      {"blobId", blob_id}, {"keywords", true_set(keywords)}, {"mailboxIds", true_set(mailbox_ids)}};
  auto answer =
      call(session, "Email/import", base::JsonObject{{"emails", base::JsonObject{{"i0", email}}}});
  if (!answer) return std::unexpected(std::move(answer.error()));
  auto result = first_jmap_set_failure(read_jmap_set_result(*answer));
  if (!result) return std::unexpected(std::move(result.error()));
  if (auto it = result->created.find("i0"); it != result->created.end()) {
    if (std::optional<std::string> id = optional_text_of(it->second, "id")) return std::move(*id);
  }
  return std::unexpected(net_error(NetErrorKind::Protocol, "Email/import did not return an id"));
}

std::expected<std::vector<JmapIdentity>, NetError> jmap_identity_get(const JmapSession& session) {
  auto answer = call(session, "Identity/get", base::JsonObject{{"ids", nullptr}});
  if (!answer) return std::unexpected(std::move(answer.error()));
  std::vector<JmapIdentity> identities;
  if (const base::JsonValue* entries = member(*answer, "list"); entries && entries->as_array()) {
    for (const base::JsonValue& e : *entries->as_array()) {
      if (auto identity = read_jmap_identity(e)) identities.push_back(std::move(*identity));
    }
  }
  return identities;
}

}  // namespace qm::net::jmap
