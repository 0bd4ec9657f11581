#include "engine/views/view_items.h"

#include <gtest/gtest.h>

#include "engine/state/mail_view.h"
#include "engine/state/state_entries.h"
#include "engine/testing/view_samples.h"
#include "engine/views/pinned_items.h"

namespace qm::engine {
namespace {

using namespace testing;

std::vector<model::ItemId> ids(const Session& s) {
  std::vector<model::ItemId> out;
  for (const auto* m : view_items(s).items) out.push_back(m->id);
  return out;
}

void pin(Session& s, model::FolderId folder, std::string_view json) {
  set_tagged_entry(s.view, folder, kMailPinnedTag, json);
}

TEST(PinnedItems, ReadsTheFirstEntryAsASetOfAtMost200) {
  Session s = view_session();
  std::string many = "[";
  for (int i = 250; i >= 1; --i) many += std::to_string(i) + (i > 1 ? "," : "]");
  struct Case {
    std::string entry;
    std::set<model::ItemId> pins;
  };
  std::set<model::ItemId> smallest;
  for (model::ItemId i = 1; i <= 200; ++i) smallest.insert(i);
  for (const Case& c : {
           Case{"[5,5,3]", {3, 5}},
           Case{" [ 7 ,12 ] ", {7, 12}},
           Case{many, smallest},
           Case{"[1,2] x", {}},
           Case{"[1,-2]", {}},
           Case{"[1.0]", {}},
           Case{"{}", {}},
           Case{"not json", {}},
       }) {
    pin(s, kInbox, c.entry);
    EXPECT_EQ(pinned_ids_of_folder(s, kInbox), c.pins) << c.entry;
  }
  EXPECT_TRUE(pinned_ids_of_folder(s, kSentItems).empty());
}

TEST(PinnedItems, UnionKeepsExistingMessagesOfEveryFolder) {
  Session s = view_session();
  const model::ItemId a = put(s, message(kInbox, "a", kNoon));
  const model::ItemId b = put(s, message(kSentItems, "b", kNoon));
  pin(s, kInbox, "[" + std::to_string(a) + ",999]");
  pin(s, kSentItems, "garbage");
  pin(s, kDrafts, "[" + std::to_string(b) + "]");
  s.view.collapsed_groups[kDrafts].insert(s.view.collapsed_groups[kDrafts].begin(), "Today");
  EXPECT_EQ(pinned_item_ids(s), (std::set<model::ItemId>{a, b}));
}

TEST(ViewItems, SourcesAndTheFocusedSplit) {
  Session s = view_session();
  model::MailItem other = message(kInbox, "other tab", kNoon - 10);
  other.focus = model::MailFocus::Other;
  const model::ItemId focused = put(s, message(kInbox, "focused tab", kNoon - 20));
  const model::ItemId other_id = put(s, other);
  put(s, message(kSentItems, "elsewhere", kNoon));

  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{focused}));
  s.view.focused_tab = false;
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{other_id}));
  s.view.search = "   ";  // blank: still the folder with its split
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{other_id}));
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.focused_inbox = false; });
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{other_id, focused}));

  s.current_folder = 4242;  // gone
  const ViewItems none = view_items(s);
  EXPECT_TRUE(none.items.empty());
  EXPECT_EQ(none.settings, model::ViewSettings{});
}

TEST(ViewItems, SearchShowsBothTabsThroughTheFilters) {
  Session s = view_session();
  model::MailItem other = message(kInbox, "quarterly budget", kNoon - 10);
  other.focus = model::MailFocus::Other;
  other.read = false;
  const model::ItemId other_id = put(s, other);
  const model::ItemId read_hit = put(s, message(kInbox, "budget review", kNoon - 20));
  put(s, message(kInbox, "lunch", kNoon - 30));
  s.view.search = "budget";
  std::vector<model::ItemId> found = ids(s);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<model::ItemId>{other_id, read_hit}));
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.filter = model::ListFilter::Unread; });
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{other_id}));
}

TEST(ViewItems, ListFiltersAndTheCustomFilter) {
  Session s = view_session();
  s.own_addresses = {"me@example.org"};
  model::MailItem flagged = message(kInbox, "flagged", kNoon - 1);
  flagged.flag = model::FlagFlagged{};
  model::MailItem done = message(kInbox, "done", kNoon - 2);
  done.flag = model::FlagComplete{};
  model::MailItem mention = message(kInbox, "hello", kNoon - 3);
  mention.body.text = "Thanks @ME for this";
  model::MailItem whole = message(kInbox, "whole", kNoon - 4);
  whole.body.text = "write to ME@EXAMPLE.ORG";
  const model::ItemId f = put(s, flagged);
  put(s, done);
  const model::ItemId m1 = put(s, mention);
  const model::ItemId m2 = put(s, whole);

  set_settings(s, kInbox, [](model::ViewSettings& v) { v.filter = model::ListFilter::Flagged; });
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{f}));
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.filter = model::ListFilter::Mentioned; });
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{m1, m2}));

  set_settings(s, kInbox, [](model::ViewSettings& v) { v.filter = model::ListFilter::All; });
  MailView view;
  view.filter = CustomFilter{};
  view.filter->words = "hello";
  save_mail_view(s, kInbox, view);
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{m1}));
}

TEST(ViewItems, PinnedFirstOnlyWithoutConversations) {
  Session s = view_session();
  const model::ItemId old = put(s, message(kInbox, "old", kNoon - 5 * kDay));
  const model::ItemId mid = put(s, message(kInbox, "mid", kNoon - kDay));
  const model::ItemId recent = put(s, message(kInbox, "new", kNoon));
  pin(s, kSentItems, "[" + std::to_string(old) + "]");  // pins count wherever they are kept
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{old, recent, mid}));
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.conversations = true; });
  EXPECT_EQ(ids(s), (std::vector<model::ItemId>{recent, mid, old}));
}

TEST(ViewItems, MentionTokensAndMessagesByIds) {
  Session s = view_session();
  s.own_addresses = {"me@example.org", "@odd"};
  model::Account& account = s.data.accounts.edit().front();
  account.sender_name = "  Pat Q ";
  EXPECT_EQ(mention_tokens(s),
            (std::vector<std::string>{"me@example.org", "@me", "@odd", "@pat q"}));
  const model::ItemId a = put(s, message(kInbox, "a", kNoon));
  const std::vector<model::ItemId> wanted = {a, 77, a};
  EXPECT_EQ(messages_by_ids(s, wanted).size(), 2u);
}

}  // namespace
}  // namespace qm::engine
