#include "engine/views/list_model.h"

#include <algorithm>
#include <limits>

#include "base/unicode.h"
#include "engine/search/search_index.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/state/state_entries.h"
#include "engine/views/groups.h"
#include "engine/views/list_memo.h"
#include "engine/views/pinned_items.h"
#include "engine/views/view_rules.h"

namespace qm::engine {
namespace {

using model::ItemId;
using model::MailItem;

constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
// Above this many changed messages a rebuild is cheaper than applying them one by one.
constexpr size_t kMaxPatchedChanges = 4096;

enum class Update : uint8_t { None, Groups, Items, Full };

Update worst(Update a, Update b) {
  return static_cast<uint8_t>(a) > static_cast<uint8_t>(b) ? a : b;
}

// The entries of the folder that the items read: its view definition and conversation
// state; and the pins of every folder.
bool same_item_entries(const std::map<uint64_t, std::vector<std::string>>& a,
                       const std::map<uint64_t, std::vector<std::string>>& b,
                       model::FolderId folder) {
  auto tagged = [](const std::map<uint64_t, std::vector<std::string>>& map, model::FolderId f,
                   bool all_of_folder) {
    std::vector<std::string> out;
    for (const auto& [id, list] : map) {
      for (const std::string& entry : list) {
        if (!entry.starts_with('\x01')) continue;
        if (entry.starts_with(kMailPinnedTag) || (all_of_folder && id == f)) {
          out.push_back(std::to_string(id) + ":" + entry);
        }
      }
    }
    return out;
  };
  return tagged(a, folder, true) == tagged(b, folder, true);
}

std::vector<std::string> labels_of(const std::map<uint64_t, std::vector<std::string>>& map,
                                   model::FolderId folder) {
  const auto list = map.find(folder);
  return list == map.end() ? std::vector<std::string>() : collapsed_group_labels(list->second);
}

bool same_folder_record(const model::RecordMap<model::Folder>& a,
                        const model::RecordMap<model::Folder>& b, model::FolderId folder) {
  const model::Folder* x = a.find(folder);
  const model::Folder* y = b.find(folder);
  if (x == nullptr || y == nullptr) return x == y;
  return *x == *y;
}

class Builder {
 public:
  Builder(const Session& session, ListMemo& memo)
      : s_(session), memo_(memo), m_(memo.model), clock_(view_clock(session)) {}

  void run() {
    const Update update = classify();
    if (update == Update::None) return;
    if (update == Update::Full || (update == Update::Items && !patch_items())) {
      build();
    } else if (update == Update::Groups) {
      remember_inputs();
      if (m_.settings.conversations) {
        build();
        return;
      }
      build_item_groups();
      finish_rows();
    }
    ++m_.version;
  }

 private:
  Update classify() const {
    const ListMemo& m = memo_;
    if (!m.valid || m.folder != s_.current_folder) return Update::Full;
    if (view_settings_of_folder(s_, s_.current_folder) != m_.settings) return Update::Full;
    if (!same_nodes(m.folders, s_.data.folders)) {
      if (!same_folder_record(m.folders, s_.data.folders, m.folder) || m_.settings.conversations ||
          m_.settings.arrange_by == model::ArrangeBy::Account) {
        return Update::Full;
      }
    }
    if (!same_nodes(m.accounts, s_.data.accounts) || m.own_addresses != s_.own_addresses) {
      return Update::Full;
    }
    const std::string_view search = base::trim_white_space(s_.view.search);
    if (search != m.search || m.focused_tab != s_.view.focused_tab ||
        m.offset_min != clock_.offset_min) {
      return Update::Full;
    }
    if (!search.empty() &&
        (m.scope != s_.view.search_scope || m.include_deleted != s_.search->include_deleted ||
         m.today != clock_.today())) {
      return Update::Full;
    }
    if (clock_.now.unix < m.built_at || clock_.now.unix >= m.valid_until) return Update::Full;
    if (m_.settings.conversations && (m.selection != s_.selection || m.focused != s_.focused)) {
      return Update::Full;
    }
    Update update = Update::None;
    if (m.entries != s_.view.collapsed_groups) {
      if (!same_item_entries(m.entries, s_.view.collapsed_groups, m.folder)) return Update::Full;
      update = Update::Groups;
    }
    if (m.today != clock_.today()) update = worst(update, Update::Groups);
    if (!same_nodes(m.mail, s_.data.mail)) {
      if (m.source != ViewSource::Folder || m_.settings.conversations) return Update::Full;
      update = worst(update, Update::Items);
    }
    return update;
  }

  void remember_inputs() {
    ListMemo& m = memo_;
    m.valid = true;
    m.folder = s_.current_folder;
    m.mail = s_.data.mail;
    m.folders = s_.data.folders;
    m.accounts = s_.data.accounts;
    m.own_addresses = s_.own_addresses;
    m.entries = s_.view.collapsed_groups;
    m.search = std::string(base::trim_white_space(s_.view.search));
    m.scope = s_.view.search_scope;
    m.include_deleted = s_.search->include_deleted;
    m.focused_tab = s_.view.focused_tab;
    m.offset_min = clock_.offset_min;
    m.today = clock_.today();
    m.selection = s_.selection;
    m.focused = s_.focused;
    m_.collapsed_labels = labels_of(s_.view.collapsed_groups, s_.current_folder);
  }

  ListEntry make_entry(const MailItem& item) const {
    const model::ArrangeBy arrangement = m_.settings.arrange_by;
    return ListEntry{&item,
                     SortEntry{group_key(s_.data, clock_, item, arrangement),
                               sort_secondary(item, arrangement), item.id},
                     !m_.settings.conversations && m_.pinned.contains(item.id)};
  }

  bool before(const ListEntry* a, const ListEntry* b) const {
    if (a->pinned != b->pinned) return a->pinned;
    return sorts_before(a->sort, b->sort, m_.settings.order, m_.settings.arrange_by);
  }

  // The first instant at which the custom filter's age test may give another answer for
  // a message received at `received` that passed it.
  void note_age_limit(const MailItem& item) {
    const std::optional<CustomFilter>& custom = memo_.tests.custom;
    if (!custom || custom->days == 0) return;
    const int64_t span = int64_t{custom->days} * base::kSecondsPerDay;
    const int64_t limit =
        item.received.unix > kForever - span - 1 ? kForever : item.received.unix + span + 1;
    memo_.valid_until = std::min(memo_.valid_until, limit);
  }

  std::vector<const MailItem*> source_items() const {
    switch (memo_.source) {
      case ViewSource::None:
        return {};
      case ViewSource::Search: {
        const std::vector<uint64_t> ids = current_search_hits(s_);
        return messages_by_ids(s_, ids);
      }
      case ViewSource::SearchFolder: {
        const std::vector<uint64_t> ids = search_folder_items(s_, s_.current_folder);
        return messages_by_ids(s_, ids);
      }
      case ViewSource::Folder:
        return model::mail_in_folder(s_.data, s_.current_folder);
    }
    return {};
  }

  void build() {
    ListMemo& m = memo_;
    remember_inputs();
    m.built_at = clock_.now.unix;
    m.valid_until = kForever;
    m.source = view_source(s_);
    m_.folder = s_.current_folder;
    m_.settings = view_settings_of_folder(s_, s_.current_folder);
    m.tests = view_item_tests(s_, m_.folder, m_.settings, m.source);
    m_.pinned = pinned_ids_of_all_folders(s_);
    m_.rules = view_format_rules(s_, m_.folder);
    m_.senders_above_subject =
        conversation_state_of_folder(s_, m_.folder).settings.senders_above_subject;
    m.by_id.clear();
    m_.items.clear();
    m_.conversations.clear();
    m_.groups.clear();
    m_.rows.clear();
    for (const MailItem* item : source_items()) {
      if (!passes_item_tests(s_, m.tests, *item)) continue;
      const auto [it, added] = m.by_id.try_emplace(item->id, make_entry(*item));
      if (!added) continue;
      note_age_limit(*item);
      m_.items.push_back(&it->second);
    }
    std::sort(m_.items.begin(), m_.items.end(),
              [this](const ListEntry* a, const ListEntry* b) { return before(a, b); });
    if (m_.settings.conversations) {
      build_conversations();
    } else {
      build_item_groups();
    }
    finish_rows();
    ++m_.version;
  }

  std::vector<const MailItem*> item_range(size_t begin, size_t end) const {
    std::vector<const MailItem*> out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) out.push_back(m_.items[i]->item);
    return out;
  }

  void set_collapsed(ListGroup& group) const {
    group.collapsed =
        !m_.collapsed_labels.empty() &&
        group_is_collapsed(s_.data, clock_, m_.settings.arrange_by, m_.collapsed_labels,
                           group.label, item_range(group.begin, group.end));
  }

  void build_item_groups() {
    m_.groups.clear();
    if (!m_.settings.show_in_groups) return;
    const std::vector<const MailItem*> items = item_range(0, m_.items.size());
    size_t begin = 0;
    for (Group& group : build_groups(s_.data, clock_, m_.settings.arrange_by, items, &m_.pinned)) {
      const size_t end = begin + group.members.size();
      ListGroup g{std::move(group.label), std::move(group.key), begin, end, end - begin, false};
      set_collapsed(g);
      m_.groups.push_back(std::move(g));
      begin = end;
    }
  }

  void build_conversations() {
    m_.conversations = view_conversations(s_, m_.settings.order, m_.settings.arrange_by,
                                          item_range(0, m_.items.size()));
    auto add_rows = [this](size_t index) {
      const Conversation& c = m_.conversations[index];
      const MailItem* first = s_.data.mail.find(c.first_in_view);
      if (first == nullptr) return;
      if (c.members.size() < 2) {
        m_.rows.push_back({RowRef::Kind::Message, index, 0, first});
        return;
      }
      m_.rows.push_back({RowRef::Kind::ConversationHeader, index, 0, first});
      if (!c.expanded) return;
      for (size_t i = 0; i < c.members.size(); ++i) {
        if (const MailItem* member = s_.data.mail.find(c.members[i].id)) {
          m_.rows.push_back({RowRef::Kind::ConversationMember, index, i, member});
        }
      }
    };
    if (!m_.settings.show_in_groups) {
      for (size_t i = 0; i < m_.conversations.size(); ++i) add_rows(i);
      return;
    }
    std::vector<const MailItem*> representatives;
    for (const Conversation& c : m_.conversations) {
      representatives.push_back(s_.data.mail.find(c.representative));
    }
    size_t begin = 0;
    for (Group& group :
         build_groups(s_.data, clock_, m_.settings.arrange_by, representatives, nullptr)) {
      const size_t end = begin + group.members.size();
      ListGroup g{std::move(group.label), std::move(group.key), begin, end, 0, false};
      for (size_t i = begin; i < end; ++i) {
        const Conversation& c = m_.conversations[i];
        g.count += c.members.size() - c.outside_view.size();
      }
      g.collapsed = group_is_collapsed(s_.data, clock_, m_.settings.arrange_by, m_.collapsed_labels,
                                       g.label, group.members);
      m_.rows.push_back({RowRef::Kind::Group, m_.groups.size(), 0, nullptr});
      if (!g.collapsed) {
        for (size_t i = begin; i < end; ++i) add_rows(i);
      }
      m_.groups.push_back(std::move(g));
      begin = end;
    }
  }

  void finish_rows() {
    if (m_.settings.conversations) {
      m_.row_count = m_.rows.size();
      return;
    }
    m_.group_first_row.clear();
    if (!m_.settings.show_in_groups) {
      m_.row_count = m_.items.size();
      return;
    }
    size_t row = 0;
    for (const ListGroup& group : m_.groups) {
      m_.group_first_row.push_back(row);
      row += 1 + (group.collapsed ? 0 : group.end - group.begin);
    }
    m_.row_count = row;
  }

  // --- Applying changed messages to a folder's list without conversations.

  size_t position_of(const ListEntry* entry) const {
    auto it =
        std::lower_bound(m_.items.begin(), m_.items.end(), entry,
                         [this](const ListEntry* a, const ListEntry* b) { return before(a, b); });
    return static_cast<size_t>(it - m_.items.begin());
  }

  // The group holding position `pos`, or the first group starting after it.
  size_t group_at(size_t pos) const {
    auto it = std::upper_bound(m_.groups.begin(), m_.groups.end(), pos,
                               [](size_t p, const ListGroup& g) { return p < g.begin; });
    return it == m_.groups.begin() ? 0 : static_cast<size_t>(it - m_.groups.begin()) - 1;
  }

  void shift_groups(size_t from, int delta) {
    for (size_t g = from; g < m_.groups.size(); ++g) {
      m_.groups[g].begin += delta;
      m_.groups[g].end += delta;
    }
  }

  void groups_erase(size_t pos) {
    if (!m_.settings.show_in_groups || m_.groups.empty()) return;
    const size_t g = group_at(pos);
    ListGroup& group = m_.groups[g];
    --group.end;
    --group.count;
    shift_groups(g + 1, -1);
    if (group.begin == group.end) {
      m_.groups.erase(m_.groups.begin() + static_cast<std::ptrdiff_t>(g));
    } else {
      set_collapsed(group);
    }
  }

  void extend_group(size_t g) {
    ListGroup& group = m_.groups[g];
    ++group.end;
    ++group.count;
    shift_groups(g + 1, 1);
    set_collapsed(group);
  }

  // Places the message just inserted at `pos` in the groups, whose ranges still count
  // the positions before the insertion. False when it does not fit the groups around it; they are
  // then rebuilt.
  bool groups_insert(size_t pos, const ListEntry& entry) {
    if (!m_.settings.show_in_groups) return true;
    GroupKeyAndLabel key =
        grouping_key(s_.data, clock_, *entry.item, m_.settings.arrange_by, entry.pinned);
    // The first group that ends after `pos`: it holds `pos` or starts there.
    const auto it = std::upper_bound(m_.groups.begin(), m_.groups.end(), pos,
                                     [](size_t p, const ListGroup& g) { return p < g.end; });
    const size_t next = static_cast<size_t>(it - m_.groups.begin());
    const bool inside = next < m_.groups.size() && m_.groups[next].begin < pos;
    if (inside) {
      if (m_.groups[next].key != key.key) return false;
      extend_group(next);
    } else if (next > 0 && m_.groups[next - 1].key == key.key) {
      extend_group(next - 1);
    } else if (next < m_.groups.size() && m_.groups[next].key == key.key) {
      extend_group(next);
    } else {
      shift_groups(next, 1);
      ListGroup group{std::move(key.label), std::move(key.key), pos, pos + 1, 1, false};
      set_collapsed(group);
      m_.groups.insert(m_.groups.begin() + static_cast<std::ptrdiff_t>(next), std::move(group));
    }
    return true;
  }

  bool patch_items() {
    ListMemo& m = memo_;
    const auto changes = model::RecordMap<MailItem>::changes(m.mail, s_.data.mail);
    if (changes.size() > kMaxPatchedChanges) return false;
    bool groups_ok = true;
    for (const auto& change : changes) {
      const ItemId id = change.key;
      if (auto old = m.by_id.find(id); old != m.by_id.end()) {
        const size_t pos = position_of(&old->second);
        if (pos >= m_.items.size() || m_.items[pos] != &old->second) return false;
        m_.items.erase(m_.items.begin() + static_cast<std::ptrdiff_t>(pos));
        groups_erase(pos);
        m.by_id.erase(old);
      }
      const MailItem* item = s_.data.mail.find(id);
      if (item == nullptr || item->folder != m.folder || !passes_item_tests(s_, m.tests, *item)) {
        continue;
      }
      const auto [it, added] = m.by_id.try_emplace(id, make_entry(*item));
      note_age_limit(*item);
      const size_t pos = position_of(&it->second);
      m_.items.insert(m_.items.begin() + static_cast<std::ptrdiff_t>(pos), &it->second);
      if (groups_ok) groups_ok = groups_insert(pos, it->second);
    }
    const bool regroup =
        !groups_ok || m.entries != s_.view.collapsed_groups || m.today != clock_.today();
    remember_inputs();
    if (regroup) build_item_groups();
    finish_rows();
    return true;
  }

  const Session& s_;
  ListMemo& memo_;
  ListModel& m_;
  const ViewClock clock_;
};

}  // namespace

std::shared_ptr<ListMemo> new_list_memo() {
  return std::make_shared<ListMemo>();
}

const ListModel& list_model(const Session& session) {
  ListMemo& memo = *session.list_memo;
  Builder(session, memo).run();
  return memo.model;
}

RowRef list_row_ref(const ListModel& model, size_t row) {
  if (model.settings.conversations) return model.rows[row];
  if (!model.settings.show_in_groups) {
    return {RowRef::Kind::Message, row, 0, model.items[row]->item};
  }
  const auto it = std::upper_bound(model.group_first_row.begin(), model.group_first_row.end(), row);
  const size_t g = static_cast<size_t>(it - model.group_first_row.begin()) - 1;
  const size_t offset = row - model.group_first_row[g];
  if (offset == 0) return {RowRef::Kind::Group, g, 0, nullptr};
  const size_t index = model.groups[g].begin + offset - 1;
  return {RowRef::Kind::Message, index, 0, model.items[index]->item};
}

std::vector<ItemId> view_item_ids(const Session& session) {
  const ListModel& model = list_model(session);
  std::vector<ItemId> ids;
  ids.reserve(model.items.size());
  for (const ListEntry* entry : model.items) ids.push_back(entry->item->id);
  return ids;
}

}  // namespace qm::engine
