#include "engine/views/conversations.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "base/unicode.h"
#include "engine/session.h"
#include "engine/state/state_entries.h"
#include "engine/views/group_keys.h"
#include "engine/views/list_model.h"
#include "engine/views/view_items.h"
#include "model/conversation.h"
#include "model/first_use.h"
#include "model/folder_tree.h"

namespace qm::engine {
namespace {

using model::ItemId;
using model::MailItem;

constexpr std::string_view kSetEntry = "set:";
constexpr std::string_view kOpenEntry = "open:";
constexpr std::string_view kShutEntry = "shut:";

// An unsigned number in `base` with an optional leading "+"; none for anything else or a
// value beyond 64 bits.
std::optional<uint64_t> parse_unsigned(std::string_view text, int base) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The folders of the account whose messages may join the view's conversations: mail
// folders other than the current one, outside Deleted Items and Junk Email.
std::unordered_set<model::FolderId> candidate_folders(const model::Mailbox& data,
                                                      const model::Folder& current) {
  std::vector<model::FolderId> excluded;
  for (const model::Folder& f : data.folders) {
    if (f.account == current.account &&
        (f.role == model::FolderRole::DeletedItems || f.role == model::FolderRole::JunkEmail)) {
      excluded.push_back(f.id);
    }
  }
  std::unordered_set<model::FolderId> out;
  for (const model::Folder& f : data.folders) {
    if (f.account != current.account || f.kind != model::FolderKind::Mail || f.id == current.id) {
      continue;
    }
    const bool inside_excluded = std::any_of(excluded.begin(), excluded.end(), [&](auto ex) {
      return model::folder_is_within(data, f.id, ex);
    });
    if (!inside_excluded) out.insert(f.id);
  }
  return out;
}

// The messages of the account's other folders that share an id or a key with the view's,
// in stored order. The other folders' messages are indexed (they are usually far fewer
// than the view's) and the view's messages look themselves up.
// `keys` holds the conversation key of each message and grows with `items`.
void add_related(const Session& session, std::vector<const MailItem*>& items,
                 std::vector<std::string>& keys) {
  const model::Folder* current = session.data.folders.find(session.current_folder);
  if (current == nullptr) return;
  const std::unordered_set<model::FolderId> folders = candidate_folders(session.data, *current);
  if (folders.empty()) return;
  std::vector<const MailItem*> candidates;
  for (const MailItem& m : session.data.mail) {
    if (folders.contains(m.folder)) candidates.push_back(&m);
  }
  if (candidates.empty()) return;

  // Views into the stored messages, which outlive this call.
  std::vector<std::string> candidate_keys;
  candidate_keys.reserve(candidates.size());
  for (const MailItem* m : candidates)
    candidate_keys.push_back(model::conversation_key(m->subject));
  // Each text names the list of candidates that carry it.
  std::vector<std::vector<size_t>> users;
  model::FirstUse by_id(candidates.size() * 2);
  model::FirstUse by_key(candidates.size());
  auto add = [&](model::FirstUse& index, std::string_view text, size_t i) {
    const size_t list = index.claim(text, users.size());
    if (list == users.size()) users.emplace_back();
    users[list].push_back(i);
  };
  for (size_t i = 0; i < candidates.size(); ++i) {
    const MailItem& m = *candidates[i];
    if (m.message_id) add(by_id, *m.message_id, i);
    for (const std::string& id : m.in_reply_to) add(by_id, id, i);
    for (const std::string& id : m.references) add(by_id, id, i);
    if (!candidate_keys[i].empty()) add(by_key, candidate_keys[i], i);
  }
  std::vector<bool> related(candidates.size(), false);
  auto mark = [&](const model::FirstUse& index, std::string_view text) {
    const std::optional<size_t> list = index.find(text);
    if (!list) return;
    for (size_t i : users[*list]) related[i] = true;
  };
  for (size_t i = 0; i < items.size(); ++i) {
    const MailItem& item = *items[i];
    if (item.message_id) mark(by_id, *item.message_id);
    for (const std::string& id : item.in_reply_to) mark(by_id, id);
    for (const std::string& id : item.references) mark(by_id, id);
    if (!keys[i].empty()) mark(by_key, keys[i]);
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!related[i]) continue;
    items.push_back(candidates[i]);
    keys.push_back(std::move(candidate_keys[i]));
  }
}

}  // namespace

std::vector<Conversation> view_conversations(const Session& session, model::SortOrder order,
                                             model::ArrangeBy arrangement,
                                             std::vector<const MailItem*> items) {
  const ConversationState state = conversation_state_of_folder(session, session.current_folder);
  if (items.empty()) return {};
  // In id order, near the stored messages' order in memory, for the passes below that read
  // each message's subject and ids; the conversations are put in list order at the end.
  std::sort(items.begin(), items.end(),
            [](const MailItem* a, const MailItem* b) { return a->id < b->id; });
  // Sorted ids rather than a hash set: one allocation instead of one per message.
  std::vector<ItemId> view_ids;
  view_ids.reserve(items.size());
  for (const MailItem* item : items) view_ids.push_back(item->id);
  const auto in_view = [&](ItemId id) {
    return std::binary_search(view_ids.begin(), view_ids.end(), id);
  };

  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const MailItem* item : items) keys.push_back(model::conversation_key(item->subject));
  if (state.settings.from_other_folders && base::trim_white_space(session.view.search).empty()) {
    add_related(session, items, keys);
  }

  const std::unordered_set<ItemId> selected(session.selection.begin(), session.selection.end());
  std::vector<Conversation> out;
  for (model::ConversationSummary& thread : model::thread_conversations(items, keys)) {
    const auto first = std::find_if(thread.ids.begin(), thread.ids.end(), in_view);
    if (first == thread.ids.end()) continue;
    Conversation c;
    c.subject = std::move(thread.topic);
    c.conversation_id = thread.key_hash;
    c.first_in_view = *first;
    c.representative = arrangement == model::ArrangeBy::Date ? thread.ids.front() : *first;
    c.latest_received = thread.latest;
    c.unread = thread.unread;
    if (state.settings.classic_indent) {
      const std::vector<const MailItem*> members = messages_by_ids(session, thread.ids);
      for (const model::ThreadEntry& entry : model::conversation_tree(members)) {
        c.members.push_back({entry.id, std::min(entry.depth, model::kMaxThreadDepth) + 1});
      }
    } else {
      for (ItemId id : thread.ids) c.members.push_back({id, 1});
    }
    for (ItemId id : thread.ids) {
      if (!in_view(id)) c.outside_view.insert(id);
    }
    const bool holds_focus = session.focused && std::find(thread.ids.begin(), thread.ids.end(),
                                                          *session.focused) != thread.ids.end();
    if (holds_focus) {
      c.has_selection = true;
      if (state.settings.always_expand) {
        c.expanded = true;
        out.push_back(std::move(c));
        continue;
      }
    } else {
      c.has_selection = std::any_of(thread.ids.begin(), thread.ids.end(),
                                    [&](ItemId id) { return selected.contains(id); });
    }
    if (session.focused && state.shut == std::pair{c.conversation_id, *session.focused}) {
      c.expanded = false;
    } else if (state.open.contains(c.conversation_id)) {
      c.expanded = true;
    } else {
      c.expanded = c.has_selection;
    }
    out.push_back(std::move(c));
  }

  std::vector<const MailItem*> representatives;
  representatives.reserve(out.size());
  for (const Conversation& c : out) {
    if (const MailItem* m = session.data.mail.find(c.representative)) representatives.push_back(m);
  }
  sort_view_items(session, order, arrangement, representatives);
  std::unordered_map<ItemId, size_t> position;
  position.reserve(representatives.size());
  for (size_t i = 0; i < representatives.size(); ++i) position[representatives[i]->id] = i;
  std::vector<std::pair<size_t, size_t>> order_of;  // (position, index in out)
  order_of.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const auto it = position.find(out[i].representative);
    order_of.emplace_back(it == position.end() ? 0 : it->second, i);
  }
  std::sort(order_of.begin(), order_of.end());
  std::vector<Conversation> sorted;
  sorted.reserve(out.size());
  for (const auto& [pos, index] : order_of) sorted.push_back(std::move(out[index]));
  return sorted;
}

std::vector<ItemId> conversation_item_ids(const Conversation& conversation) {
  std::vector<ItemId> out{conversation.first_in_view};
  for (const ConversationMember& member : conversation.members) {
    if (member.id != conversation.first_in_view && !conversation.outside_view.contains(member.id)) {
      out.push_back(member.id);
    }
  }
  return out;
}

std::optional<Conversation> conversation_of_message(const Session& session, ItemId id) {
  const ListModel& model = list_model(session);
  if (!model.settings.conversations) return std::nullopt;
  for (const Conversation& c : model.conversations) {
    if (std::any_of(c.members.begin(), c.members.end(),
                    [&](const ConversationMember& m) { return m.id == id; })) {
      return c;
    }
  }
  return std::nullopt;
}

ConversationState conversation_state_of_folder(const Session& session, model::FolderId folder) {
  ConversationState state;
  const auto list = session.view.collapsed_groups.find(folder);
  if (list == session.view.collapsed_groups.end()) return state;
  for (const std::string& entry : list->second) {
    if (!entry.starts_with(kConversationTag)) continue;
    const std::string_view rest = std::string_view(entry).substr(kConversationTag.size());
    if (rest.size() < 4) continue;
    if (rest.starts_with(kSetEntry)) {
      const std::string_view body = rest.substr(kSetEntry.size());
      const size_t eq = body.find('=');
      if (eq == std::string_view::npos) continue;
      model::set_conversation_setting(state.settings, body.substr(0, eq),
                                      body.substr(eq + 1) == "1");
    } else if (rest.starts_with(kOpenEntry)) {
      if (auto id = parse_unsigned(rest.substr(kOpenEntry.size()), 16)) state.open.insert(*id);
    } else if (rest.starts_with(kShutEntry)) {
      const std::string_view body = rest.substr(kShutEntry.size());
      const size_t colon = body.find(':');
      if (colon == std::string_view::npos) continue;
      const auto key = parse_unsigned(body.substr(0, colon), 16);
      const auto item = parse_unsigned(body.substr(colon + 1), 10);
      if (key && item) state.shut = std::pair{*key, *item};
    }
  }
  return state;
}

void store_conversation_state(Session& session, model::FolderId folder,
                              const ConversationState& state) {
  std::vector<std::string>& entries = session.view.collapsed_groups[folder];
  std::erase_if(entries, [](const std::string& e) { return e.starts_with(kConversationTag); });
  const std::string tag(kConversationTag);
  struct Flag {
    std::string_view name;
    bool value;
    bool fallback;
  };
  const model::ConversationSettings defaults;
  const Flag flags[] = {
      {"fromOtherFolders", state.settings.from_other_folders, defaults.from_other_folders},
      {"sendersAboveSubject", state.settings.senders_above_subject, defaults.senders_above_subject},
      {"alwaysExpand", state.settings.always_expand, defaults.always_expand},
      {"classicIndent", state.settings.classic_indent, defaults.classic_indent},
  };
  for (const Flag& flag : flags) {
    if (flag.value != flag.fallback) {
      entries.push_back(fmt::format("{}set:{}={}", tag, flag.name, flag.value ? 1 : 0));
    }
  }
  // A list longer than the settings file keeps would be dropped whole when it is read
  // back, taking the folder's view definition and pins with it, so open ids only take
  // the room that is left.
  const size_t fixed = entries.size() + (state.shut ? 1 : 0);
  const size_t room = fixed < kMaxFolderEntries ? kMaxFolderEntries - fixed : 0;
  size_t written = 0;
  for (uint64_t id : state.open) {
    if (written == std::min(room, kMaxOpenConversations)) break;
    entries.push_back(fmt::format("{}open:{:016x}", tag, id));
    ++written;
  }
  if (state.shut) {
    entries.push_back(fmt::format("{}shut:{:016x}:{}", tag, state.shut->first, state.shut->second));
  }
  if (entries.empty()) session.view.collapsed_groups.erase(folder);
}

base::JsonValue conversation_settings_json(const model::ConversationSettings& settings) {
  return base::JsonObject{
      {"fromOtherFolders", settings.from_other_folders},
      {"sendersAboveSubject", settings.senders_above_subject},
      {"alwaysExpand", settings.always_expand},
      {"classicIndent", settings.classic_indent},
  };
}

}  // namespace qm::engine
