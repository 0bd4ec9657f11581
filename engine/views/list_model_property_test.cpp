// The list model is kept between calls and patched when a few messages change. After any
// sequence of changes its rows must equal those of a model built from nothing, and the
// list's invariants must hold.

#include "engine/views/list_model.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "engine/rows/view_rows.h"
#include "engine/state/mail_view.h"
#include "engine/state/state_entries.h"
#include "engine/testing/view_samples.h"
#include "engine/views/groups.h"
#include "engine/views/pinned_items.h"
#include "engine/views/view_items.h"
#include "model/testing/fixture.h"

namespace qm::engine {
namespace {

using namespace testing;

class Driver {
 public:
  explicit Driver(uint32_t seed) : rng_(seed) {
    sub_ = model::fixture::put_folder(s_.data, 1, kInbox, "Projects");
    for (int i = 0; i < 12; ++i) add();
  }

  Session& session() { return s_; }

  void step() {
    switch (pick(14)) {
      case 0:
      case 1:
      case 2:
        add();
        break;
      case 3:
      case 4:
      case 5:
        edit();
        break;
      case 6:
        remove();
        break;
      case 7:
        settings();
        break;
      case 8:
        pins();
        break;
      case 9:
        collapse();
        break;
      case 10:
        s_.selection.clear();
        s_.focused.reset();
        if (auto id = any_id()) {
          s_.selection = {*id};
          s_.focused = *id;
        }
        break;
      case 11:
        s_.clock = base::DateTime{s_.clock->unix + static_cast<int64_t>(pick(3)) * 7 * 3600, 0};
        break;
      case 12:
        s_.view.search = pick(3) == 0 ? "plans" : "";
        break;
      default:
        s_.current_folder = pick(4) == 0 ? sub_ : kInbox;
        break;
    }
  }

 private:
  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

  std::optional<model::ItemId> any_id() {
    if (s_.data.mail.empty()) return std::nullopt;
    return s_.data.mail.nth(pick(s_.data.mail.size())).key();
  }

  void randomize(model::MailItem& m) {
    static const char* const kSubjects[] = {"Plans", "RE: Plans", "Lunch", "", "Budget"};
    static const char* const kNames[] = {"Ann", "ann", "Bob", ""};
    m.folder = pick(5) == 0 ? kSentItems : (pick(4) == 0 ? sub_ : kInbox);
    m.subject = kSubjects[pick(5)];
    m.received = base::DateTime{kNoon - static_cast<int64_t>(pick(20)) * 9 * 3600, 0};
    if (pick(5) == 0) {
      m.from.reset();
    } else {
      m.from = address("x@example.com", std::string(kNames[pick(4)]));
    }
    m.read = pick(2) == 0;
    m.size = pick(3) * 9000;
    m.focus = pick(4) == 0 ? model::MailFocus::Other : model::MailFocus::Focused;
    m.importance = static_cast<model::Importance>(pick(3));
    m.flag = pick(3) == 0 ? model::FlagState(model::FlagFlagged{}) : model::FlagState{};
    m.categories.clear();
    if (pick(3) == 0) m.categories = {"Red category"};
    m.message_id = "m" + std::to_string(pick(8)) + "@x";
    m.references.clear();
    if (pick(2) == 0) m.references = {"m" + std::to_string(pick(8)) + "@x"};
  }

  void add() {
    model::MailItem m;
    randomize(m);
    put(s_, std::move(m));
  }

  void edit() {
    const auto id = any_id();
    if (!id) return;
    change(s_, *id, [&](model::MailItem& m) {
      if (pick(2) == 0) {
        m.read = !m.read;
      } else {
        randomize(m);
      }
    });
  }

  void remove() {
    if (const auto id = any_id()) s_.data.mail.erase(*id);
  }

  void settings() {
    set_settings(s_, s_.current_folder, [&](model::ViewSettings& v) {
      switch (pick(6)) {
        case 0:
          v.arrange_by = static_cast<model::ArrangeBy>(pick(13));
          break;
        case 1:
          v.order = v.order == model::SortOrder::Ascending ? model::SortOrder::Descending
                                                           : model::SortOrder::Ascending;
          break;
        case 2:
          v.show_in_groups = !v.show_in_groups;
          break;
        case 3:
          v.conversations = !v.conversations;
          break;
        case 4:
          v.filter = static_cast<model::ListFilter>(pick(3));
          break;
        default:
          v.focused_inbox = !v.focused_inbox;
          break;
      }
    });
  }

  void pins() {
    std::string list = "[";
    for (int i = 0; i < 3; ++i) {
      if (const auto id = any_id()) list += (i ? "," : "") + std::to_string(*id);
    }
    set_tagged_entry(s_.view, pick(2) ? kInbox : kSentItems, kMailPinnedTag, list + "]");
  }

  void collapse() {
    static const char* const kLabels[] = {"Today", "Yesterday", "Pinned", "(none)", "Ann"};
    auto& entries = s_.view.collapsed_groups[s_.current_folder];
    if (pick(2) == 0 && !entries.empty()) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(pick(entries.size())));
    } else {
      entries.push_back(kLabels[pick(5)]);
    }
    if (entries.empty()) s_.view.collapsed_groups.erase(s_.current_folder);
  }

  Session s_ = view_session();
  model::FolderId sub_ = 0;
  std::mt19937 rng_;
};

std::vector<ListRow> fresh_rows(Session& s) {
  const std::shared_ptr<ListMemo> kept = s.list_memo;
  s.list_memo = new_list_memo();
  std::vector<ListRow> rows = view_rows(s);
  s.list_memo = kept;
  return rows;
}

void check_invariants(const Session& s) {
  const ListModel& model = list_model(s);
  std::unordered_set<model::ItemId> items;
  for (const ListEntry* e : model.items) items.insert(e->item->id);
  if (model.settings.show_in_groups) {
    uint64_t total = 0;
    for (const ListGroup& g : model.groups) total += g.count;
    EXPECT_EQ(total, model.items.size());
  }
  std::unordered_set<model::ItemId> allowed = items;
  for (const Conversation& c : model.conversations)
    allowed.insert(c.outside_view.begin(), c.outside_view.end());
  for (model::ItemId id : visible_row_ids(s)) EXPECT_TRUE(allowed.contains(id)) << id;
  if (!model.settings.conversations && model.settings.show_in_groups) {
    const std::set<model::ItemId> pinned = pinned_item_ids(s);
    const std::vector<Group> groups =
        build_groups(s, model.settings.arrange_by, view_items(s).items, &pinned);
    ASSERT_EQ(groups.size(), model.groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].label, model.groups[i].label);
      EXPECT_EQ(groups[i].members.size(), model.groups[i].end - model.groups[i].begin);
    }
  }
}

TEST(ListModelProperty, PatchedModelEqualsARebuiltOne) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    Driver driver(seed);
    Session& s = driver.session();
    for (int step = 0; step < 150; ++step) {
      driver.step();
      const std::vector<ListRow> rows = view_rows(s);
      ASSERT_EQ(rows, fresh_rows(s)) << "seed " << seed << " step " << step;
      check_invariants(s);
      const size_t first = rows.empty() ? 0 : step % rows.size();
      const std::vector<ListRow>& some = view_rows_range(s, first, 4);
      const size_t end = std::min(rows.size(), first + 4);
      EXPECT_TRUE(std::equal(some.begin(), some.end(),
                             rows.begin() + static_cast<std::ptrdiff_t>(first),
                             rows.begin() + static_cast<std::ptrdiff_t>(end)));
      EXPECT_EQ(some.size(), end - first);
    }
  }
}

}  // namespace
}  // namespace qm::engine
