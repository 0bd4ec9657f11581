#include "engine/views/conversations.h"

#include <gtest/gtest.h>

#include "engine/state/state_entries.h"
#include "engine/testing/view_samples.h"
#include "engine/views/view_items.h"
#include "model/testing/fixture.h"

namespace qm::engine {
namespace {

using namespace testing;

std::vector<Conversation> conversations(const Session& s) {
  const ViewItems v = view_items(s);
  return view_conversations(s, v.settings.order, v.settings.arrange_by, v.items);
}

model::MailItem in_thread(model::FolderId folder, std::string subject, int64_t received,
                          std::string id, std::vector<std::string> refs = {}) {
  model::MailItem m = message(folder, std::move(subject), received);
  m.message_id = std::move(id);
  m.references = std::move(refs);
  return m;
}

struct Thread : ::testing::Test {
  Session s = view_session();
  model::ItemId first = 0, reply = 0, sent = 0;

  void SetUp() override {
    set_settings(s, kInbox, [](model::ViewSettings& v) { v.conversations = true; });
    first = put(s, in_thread(kInbox, "Plans", kNoon - 3 * 3600, "a@x"));
    reply = put(s, in_thread(kInbox, "RE: Plans", kNoon - 2 * 3600, "b@x", {"a@x"}));
    sent = put(s, in_thread(kSentItems, "Re: Plans", kNoon - 3600, "c@x", {"a@x", "b@x"}));
  }
};

TEST_F(Thread, RepliesFromOtherFoldersJoinAndRepresentUnderDate) {
  std::vector<Conversation> cs = conversations(s);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].subject, "Plans");
  EXPECT_EQ(cs[0].outside_view, (std::set<model::ItemId>{sent}));
  EXPECT_EQ(cs[0].first_in_view, reply);
  EXPECT_EQ(cs[0].representative, sent);
  EXPECT_EQ(cs[0].members.size(), 3u);
  EXPECT_EQ(cs[0].members[0], (ConversationMember{sent, 1}));

  set_settings(s, kInbox, [](model::ViewSettings& v) { v.arrange_by = model::ArrangeBy::From; });
  EXPECT_EQ(conversations(s)[0].representative, reply);

  ConversationState state;
  state.settings.from_other_folders = false;
  store_conversation_state(s, kInbox, state);
  cs = conversations(s);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].members.size(), 2u);
  EXPECT_TRUE(cs[0].outside_view.empty());
}

TEST_F(Thread, DeletedJunkAndSearchAddNothing) {
  const model::FolderId under_junk = model::fixture::put_folder(s.data, 1, kJunkEmail, "Old junk");
  put(s, in_thread(kDeletedItems, "Plans", kNoon, "d@x", {"a@x"}));
  put(s, in_thread(under_junk, "Plans", kNoon, "e@x", {"a@x"}));
  std::vector<Conversation> cs = conversations(s);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].outside_view, (std::set<model::ItemId>{sent}));

  s.view.search = "plans";
  cs = conversations(s);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_TRUE(cs[0].outside_view.empty());
}

TEST_F(Thread, ExpandsWithTheSelectionUnlessShut) {
  Conversation c = conversations(s)[0];
  EXPECT_FALSE(c.expanded);
  EXPECT_FALSE(c.has_selection);
  s.focused = first;
  s.selection = {first};
  c = conversations(s)[0];
  EXPECT_TRUE(c.expanded && c.has_selection);

  ConversationState state;
  state.shut = std::pair{c.conversation_id, first};
  store_conversation_state(s, kInbox, state);
  EXPECT_FALSE(conversations(s)[0].expanded);
  state.settings.always_expand = true;
  store_conversation_state(s, kInbox, state);
  EXPECT_TRUE(conversations(s)[0].expanded);

  s.focused.reset();
  s.selection.clear();
  state = ConversationState{};
  state.open.insert(c.conversation_id);
  store_conversation_state(s, kInbox, state);
  EXPECT_TRUE(conversations(s)[0].expanded);
}

TEST_F(Thread, ClassicIndentFollowsTheReplyTree) {
  ConversationState state;
  state.settings.classic_indent = true;
  store_conversation_state(s, kInbox, state);
  const std::vector<ConversationMember> members = conversations(s)[0].members;
  EXPECT_EQ(members, (std::vector<ConversationMember>{{first, 1}, {reply, 2}, {sent, 3}}));
}

TEST(Conversations, AThreadOutsideTheViewAndOneMessageThreads) {
  Session s = view_session();
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.conversations = true; });
  put(s, in_thread(kSentItems, "Only sent", kNoon, "z@x"));
  const model::ItemId alone = put(s, in_thread(kInbox, "Alone", kNoon, "y@x"));
  const std::vector<Conversation> cs = conversations(s);
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].members, (std::vector<ConversationMember>{{alone, 1}}));
  EXPECT_EQ(conversation_of_message(s, alone)->conversation_id, cs[0].conversation_id);
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.conversations = false; });
  EXPECT_FALSE(conversation_of_message(s, alone));
}

TEST(ConversationState, ReadsEntriesAsWritten) {
  Session s = view_session();
  const std::string tag(kConversationTag);
  s.view.collapsed_groups[kInbox] = {
      tag + "set:alwaysExpand=1",
      "Today",
      tag + "set: ALWAYSEXPAND =0",
      tag + "set:nonsense=1",
      tag + "set:classicIndent",
      tag + "open:000000000000001a",
      tag + "open:1A",
      tag + "open:+1a",
      tag + "open:2b",
      tag + "open:-5",
      tag + "open:+",
      tag + "open:10000000000000000",
      tag + "shut:1a:42",
      tag + "shut:ff",
      tag + "xyz",
  };
  const ConversationState state = conversation_state_of_folder(s, kInbox);
  EXPECT_FALSE(state.settings.always_expand);
  EXPECT_FALSE(state.settings.classic_indent);
  EXPECT_EQ(state.open, (std::set<uint64_t>{0x1a, 0x2b}));
  EXPECT_EQ(state.shut, (std::pair<uint64_t, model::ItemId>{26, 42}));

  store_conversation_state(s, kInbox, state);
  EXPECT_EQ(
      s.view.collapsed_groups[kInbox],
      (std::vector<std::string>{"Today", tag + "open:000000000000001a",
                                tag + "open:000000000000002b", tag + "shut:000000000000001a:42"}));
  EXPECT_EQ(conversation_state_of_folder(s, kInbox), state);

  store_conversation_state(s, kSentItems, ConversationState{});
  EXPECT_FALSE(s.view.collapsed_groups.contains(kSentItems));
  s.view.collapsed_groups[kInbox] = {tag + "open:1"};
  store_conversation_state(s, kInbox, ConversationState{});
  EXPECT_FALSE(s.view.collapsed_groups.contains(kInbox));
}

// A folder's list is read back only while it holds at most 64 entries, so the open
// conversations take only the room the folder's other entries leave.
TEST(ConversationState, OpenIdsLeaveTheViewDefinitionReadable) {
  Session s = view_session();
  set_tagged_entry(s.view, kInbox, kMailViewTag, R"({"name":"Work"})");
  ConversationState state;
  state.settings.classic_indent = true;
  for (uint64_t id = 1; id <= 1500; ++id) state.open.insert(id);
  store_conversation_state(s, kInbox, state);
  const std::vector<std::string>& entries = s.view.collapsed_groups[kInbox];
  EXPECT_EQ(entries.size(), kMaxFolderEntries);
  EXPECT_TRUE(tagged_entry(s.view, kInbox, kMailViewTag));
  const ConversationState back = conversation_state_of_folder(s, kInbox);
  EXPECT_TRUE(back.settings.classic_indent);
  EXPECT_EQ(back.open.size(), kMaxFolderEntries - 2);
  EXPECT_EQ(*back.open.rbegin(), kMaxFolderEntries - 2);  // the smallest ids
}

TEST(ConversationState, SettingsJson) {
  model::ConversationSettings settings;
  settings.classic_indent = true;
  EXPECT_EQ(conversation_settings_json(settings),
            (base::JsonValue(base::JsonObject{{"alwaysExpand", false},
                                              {"classicIndent", true},
                                              {"fromOtherFolders", true},
                                              {"sendersAboveSubject", true}})));
}

}  // namespace
}  // namespace qm::engine
