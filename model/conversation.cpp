#include "model/conversation.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii.h"
#include "base/fnv.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "model/first_use.h"
#include "model/message_id.h"

namespace qm::model {
namespace {

constexpr std::string_view kFullwidthColon = "\xEF\xBC\x9A";  // U+FF1A

// The positions of the messages with repeated ids left out, in input order.
std::vector<size_t> distinct_positions(std::span<const MailItem* const> items) {
  std::vector<size_t> out(items.size());
  std::iota(out.begin(), out.end(), 0);
  // Repeats are rare: sorted ids tell without a hash set.
  std::vector<ItemId> ids;
  ids.reserve(items.size());
  for (const MailItem* item : items) ids.push_back(item->id);
  std::sort(ids.begin(), ids.end());
  if (std::adjacent_find(ids.begin(), ids.end()) == ids.end()) return out;
  std::unordered_set<ItemId> seen;
  seen.reserve(items.size());
  std::erase_if(out, [&](size_t i) { return !seen.insert(items[i]->id).second; });
  return out;
}

// The messages with repeated ids left out, in input order.
std::vector<const MailItem*> distinct(std::span<const MailItem* const> items) {
  std::vector<const MailItem*> out;
  for (size_t i : distinct_positions(items)) out.push_back(items[i]);
  return out;
}

// Disjoint sets with path halving.
struct DisjointSets {
  std::vector<size_t> parent;

  explicit DisjointSets(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  size_t find(size_t i) {
    while (parent[i] != i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  }
  void join(size_t a, size_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent[b] = a;
  }
};

// Links message i to the first message that used the same text, else claims the text.
void link_by(FirstUse& seen, DisjointSets& sets, size_t i, std::string_view text) {
  if (text.empty()) return;
  const size_t first = seen.claim(text, i);
  if (first != i) sets.join(i, first);
}

// Newest first: later `received` seconds, then larger id.
bool newer(const MailItem* a, const MailItem* b) {
  if (a->received.unix != b->received.unix) return a->received.unix > b->received.unix;
  return a->id > b->id;
}

// `oldest_key` is the conversation key of the oldest member.
uint64_t conversation_hash(const std::vector<const MailItem*>& newest_first,
                           std::string_view oldest_key) {
  const MailItem* oldest = newest_first.back();
  if (!oldest_key.empty()) return base::fnv1a64(oldest_key);
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
    if ((*it)->message_id) return base::fnv1a64(normalize_message_id(*(*it)->message_id));
  }
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((oldest->id >> (8 * i)) & 0xFF);
  return base::fnv1a64(std::string_view(bytes, sizeof bytes));
}

}  // namespace

std::optional<size_t> reply_prefix_len(std::string_view s) {
  const std::string head = base::ascii_lower(s.substr(0, 3));
  size_t pos = 0;
  if (s.size() > 2 && head == "fwd") {
    pos = 3;
  } else if (s.size() >= 2) {
    const std::string_view two = std::string_view(head).substr(0, 2);
    for (std::string_view token : {"re", "fw", "aw", "sv", "vs", "wg"}) {
      if (two == token) pos = 2;
    }
  }
  if (pos == 0 || pos >= s.size()) return std::nullopt;
  if (s[pos] == '[' || s[pos] == '(') {
    const char close = s[pos] == '[' ? ']' : ')';
    size_t end = pos + 1;
    while (end < s.size() && base::is_ascii_digit(s[end])) ++end;
    if (end == pos + 1 || end >= s.size() || s[end] != close) return std::nullopt;
    pos = end + 1;
    if (pos >= s.size()) return std::nullopt;
  }
  while (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos >= s.size()) return std::nullopt;
  const std::string_view rest = s.substr(pos);
  if (rest.front() == ':') {
    pos += 1;
  } else if (rest.starts_with(kFullwidthColon)) {
    pos += kFullwidthColon.size();
  } else {
    return std::nullopt;
  }
  return s.size() - base::trim_start_white_space(s.substr(pos)).size();
}

std::string_view strip_reply_prefixes(std::string_view subject) {
  subject = base::trim_white_space(subject);
  for (size_t removed = 0; removed < kMaxPrefixRemovals; ++removed) {
    const std::optional<size_t> len = reply_prefix_len(subject);
    if (!len) break;
    subject.remove_prefix(*len);
  }
  return base::trim_white_space(subject);
}

std::string conversation_key(std::string_view subject) {
  const std::string_view stripped = strip_reply_prefixes(subject);
  std::string joined;
  joined.reserve(stripped.size());
  bool gap = false;
  for (size_t pos = 0; pos < stripped.size();) {
    const size_t here = pos;
    const char32_t c = base::decode_utf8(stripped, pos);
    if (base::is_white_space(c)) {
      gap = true;
      continue;
    }
    if (gap && !joined.empty()) joined += ' ';
    gap = false;
    joined.append(stripped.substr(here, pos - here));
  }
  return base::to_lower(joined);
}

std::vector<ConversationSummary> thread_conversations(std::span<const MailItem* const> items) {
  std::vector<std::string> keys;
  keys.reserve(items.size());
  for (const MailItem* item : items) keys.push_back(conversation_key(item->subject));
  return thread_conversations(items, keys);
}

std::vector<ConversationSummary> thread_conversations(std::span<const MailItem* const> items,
                                                      std::span<const std::string> keys) {
  const std::vector<size_t> positions = distinct_positions(items);
  std::vector<const MailItem*> messages;
  messages.reserve(positions.size());
  for (size_t p : positions) messages.push_back(items[p]);
  const auto key_of = [&](size_t i) { return std::string_view(keys[positions[i]]); };
  DisjointSets sets(messages.size());

  // Views into the messages' own ids and the keys, which outlive this call.
  size_t id_count = 0;
  for (const MailItem* m : messages) {
    id_count += (m->message_id ? 1 : 0) + m->in_reply_to.size() + m->references.size();
  }
  FirstUse by_id(id_count);
  for (size_t i = 0; i < messages.size(); ++i) {
    const MailItem& m = *messages[i];
    if (m.message_id) link_by(by_id, sets, i, bare_message_id(*m.message_id));
    for (const std::string& id : m.in_reply_to) link_by(by_id, sets, i, bare_message_id(id));
    for (const std::string& id : m.references) link_by(by_id, sets, i, bare_message_id(id));
  }
  FirstUse by_key(messages.size());
  for (size_t i = 0; i < messages.size(); ++i) link_by(by_key, sets, i, key_of(i));

  // Members by the position of their set's root among the roots first met.
  std::vector<std::vector<size_t>> groups;
  std::vector<size_t> group_of_root(messages.size(), SIZE_MAX);
  for (size_t i = 0; i < messages.size(); ++i) {
    size_t& group = group_of_root[sets.find(i)];
    if (group == SIZE_MAX) {
      group = groups.size();
      groups.emplace_back();
    }
    groups[group].push_back(i);
  }

  std::vector<ConversationSummary> out;
  out.reserve(groups.size());
  std::vector<const MailItem*> members;
  for (std::vector<size_t>& group : groups) {
    std::sort(group.begin(), group.end(),
              [&](size_t a, size_t b) { return newer(messages[a], messages[b]); });
    members.clear();
    ConversationSummary s;
    for (size_t i : group) {
      const MailItem* m = messages[i];
      members.push_back(m);
      s.ids.push_back(m->id);
      if (!m->read) ++s.unread;
    }
    s.latest = members.front()->received;
    s.topic = std::string(strip_reply_prefixes(members.back()->subject));
    s.key_hash = conversation_hash(members, key_of(group.back()));
    out.push_back(std::move(s));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ConversationSummary& a, const ConversationSummary& b) {
                     if (a.latest.unix != b.latest.unix) return a.latest.unix > b.latest.unix;
                     return a.ids.front() > b.ids.front();
                   });
  return out;
}

std::vector<ThreadEntry> conversation_tree(std::span<const MailItem* const> items) {
  std::vector<const MailItem*> messages = distinct(items);
  std::sort(messages.begin(), messages.end(),
            [](const MailItem* a, const MailItem* b) { return newer(b, a); });

  std::unordered_map<std::string, size_t> by_id;
  for (size_t i = 0; i < messages.size(); ++i) {
    if (!messages[i]->message_id) continue;
    std::string bare = normalize_message_id(*messages[i]->message_id);
    if (!bare.empty()) by_id.try_emplace(std::move(bare), i);
  }

  std::vector<std::vector<size_t>> children(messages.size());
  std::vector<size_t> roots;
  for (size_t i = 0; i < messages.size(); ++i) {
    const auto parent_in = [&](const std::vector<std::string>& ids) -> std::optional<size_t> {
      for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const auto found = by_id.find(normalize_message_id(*it));
        if (found != by_id.end() && found->second < i) return found->second;
      }
      return std::nullopt;
    };
    std::optional<size_t> parent = parent_in(messages[i]->in_reply_to);
    if (!parent) parent = parent_in(messages[i]->references);
    (parent ? children[*parent] : roots).push_back(i);
  }

  // Depth first without recursion: a long reply chain must not exhaust the stack.
  std::vector<ThreadEntry> out;
  out.reserve(messages.size());
  std::vector<std::pair<size_t, uint64_t>> stack;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, 0);
  while (!stack.empty()) {
    const auto [i, depth] = stack.back();
    stack.pop_back();
    out.push_back(ThreadEntry{messages[i]->id, std::min(depth, kMaxThreadDepth)});
    const std::vector<size_t>& kids = children[i];
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, depth + 1);
  }
  return out;
}

}  // namespace qm::model
