#include "engine/rows/message_row.h"

#include <gtest/gtest.h>

#include "engine/rows/conversation_rows.h"
#include "engine/testing/view_samples.h"

namespace qm::engine {
namespace {

using namespace testing;

TEST(MessageRow, WhoSubjectTimeAndTheSpokenText) {
  Session s = view_session();
  model::MailItem m = message(kInbox, "  Budget  ", kNoon - 3600);
  m.size = 1025;
  m.preview = "numbers inside";
  m.importance = model::Importance::Low;
  m.categories = {"red category", "Unknown"};
  m.attachments = {model::AttachmentMeta{"a.pdf", "application/pdf", 10, std::nullopt, false}};
  m.response = model::Forwarded{base::DateTime{kNoon, 0}};
  const model::ItemId id = put(s, m);
  s.selection = {id};
  s.compose_by_id[1].source = id;
  const ListItemRow row = message_row(s, *s.data.mail.find(id));
  EXPECT_EQ(row.who, "Alice Example");
  EXPECT_EQ(row.subject, "  Budget  ");
  EXPECT_EQ(row.time, "11:00 AM");
  EXPECT_EQ(row.categories, (std::vector<std::string>{"#e5484d", "#ffffff"}));
  EXPECT_TRUE(row.selected && row.draft_marker && row.has_attachments && row.importance_low);
  EXPECT_TRUE(row.forwarded && !row.replied && !row.unread);
  EXPECT_EQ(row.accessible,
            "Associated Draft, With Attachments, Importance Low, From Alice Example, Subject "
            "  Budget  , Received 11:00 AM, Size 2 KB, Categories red category, Unknown, Flag "
            "Status Unflagged, Preview numbers inside, ");
}

TEST(MessageRow, SentSideFoldersShowRecipients) {
  Session s = view_session();
  model::MailItem m = message(kSentItems, "   ", kNoon);
  m.to = {};
  m.is_draft = true;
  m.from.reset();
  m.sender = address("me@example.org", "Me");
  ListItemRow row = message_row(s, m);
  EXPECT_EQ(row.who, "(no recipients)");
  EXPECT_EQ(row.subject, "(no subject)");
  EXPECT_EQ(row.time, "None");
  EXPECT_NE(row.accessible.find("From Me, Subject (no subject), Received None, Size 1 KB"),
            std::string::npos);
  m.to = {address("a@x", "Ann"), address("b@x")};
  EXPECT_EQ(message_row(s, m).who, "Ann; b@x");
  m.folder = kInbox;
  m.sender.reset();
  row = message_row(s, m);
  EXPECT_EQ(row.who, "(unknown sender)");
  EXPECT_NE(row.accessible.find("From , Subject"), std::string::npos);
}

TEST(MessageRow, FlagDatesAndCategoryColours) {
  Session s = view_session();
  s.data.categories.edit().push_back({"Plain", model::CategoryColor::None, ""});
  model::MailItem m = message(kInbox, "s", kNoon);
  model::FlagFlagged flag;
  flag.start = base::DateTime{kNoon - 2 * kDay, 0};
  flag.due = base::DateTime{kNoon + kDay, 0};
  m.flag = flag;
  m.categories = {"PLAIN"};
  const ListItemRow row = message_row(s, m);
  EXPECT_EQ(row.categories, (std::vector<std::string>{"#00000000"}));
  EXPECT_NE(row.accessible.find("Start Date Mon 1/13/2025, Due Date Thu 1/16/2025, Flag Status "
                                "Red Flag, "),
            std::string::npos);
  EXPECT_EQ(weekday_date_text(0, -60), "Wed 12/31/1969");
}

TEST(MessageRow, MentionsMe) {
  Session s = view_session();
  s.own_addresses = {"me@example.org"};
  model::MailItem m = message(kInbox, "s", kNoon);
  m.body.text = "cc @Me please";
  EXPECT_TRUE(mentions_me(s, m));
  m.body.text = "nobody";
  EXPECT_FALSE(mentions_me(s, m));
}

Conversation three(model::ItemId a, model::ItemId b, model::ItemId c) {
  Conversation conv;
  conv.subject = "  Plans ";
  conv.members = {{c, 1}, {b, 1}, {a, 300}};
  conv.conversation_id = 0xabc;
  conv.first_in_view = b;
  conv.representative = c;
  conv.outside_view = {c};
  conv.latest_received = base::DateTime{kNoon, 0};
  conv.unread = 2;
  return conv;
}

TEST(ConversationRows, HeaderSumsTheMembers) {
  Session s = view_session();
  model::MailItem a = message(kInbox, "Plans", kNoon - 300);
  a.importance = model::Importance::High;
  a.categories = {"Red category"};
  a.flag = model::FlagComplete{};
  model::MailItem b = message(kInbox, "RE: Plans", kNoon - 200);
  b.from = address("ALICE EXAMPLE");
  b.from->name = "alice example";
  b.categories = {"red CATEGORY", "Blue category"};
  b.flag = model::FlagFlagged{};
  model::MailItem c = message(kSentItems, "RE: Plans", kNoon - 100);
  c.from.reset();
  const model::ItemId ia = put(s, a), ib = put(s, b), ic = put(s, c);
  Conversation conv = three(ia, ib, ic);

  std::vector<ListRow> rows;
  conversation_rows(rows, s, conv, true);
  ASSERT_EQ(rows.size(), 1u);
  const ListItemRow& header = std::get<ListItemRow>(rows[0]);
  EXPECT_EQ(header.id, ib);
  EXPECT_EQ(header.who, "alice example");
  EXPECT_EQ(header.subject, "Plans");
  EXPECT_EQ(header.time, "12:00 PM");
  EXPECT_TRUE(header.unread && header.importance_high && !header.importance_low);
  EXPECT_TRUE(header.flagged && !header.flag_complete);
  EXPECT_EQ(header.categories, (std::vector<std::string>{"#e5484d", "#4a8fe0"}));
  EXPECT_EQ(header.accessible,
            "Conversation, From alice example, Subject Plans, Received 12:00 PM, 3 messages, 2 "
            "unread, Flagged, Categories red CATEGORY, Blue category, Collapsed, ");
  EXPECT_EQ(header.conversation,
            (RowConversation{0xabc, true, false, 3, 2, std::nullopt, true, false}));

  conv.expanded = true;
  conv.has_selection = true;
  rows.clear();
  conversation_rows(rows, s, conv, false);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_FALSE(std::get<ListItemRow>(rows[0]).selected);
  const ListItemRow& sent = std::get<ListItemRow>(rows[1]);
  EXPECT_EQ(sent.id, ic);
  EXPECT_EQ(sent.who, "Me");  // the row's own recipients: the member has no sender
  EXPECT_EQ(sent.conversation->other_folder, "Sent Items");
  EXPECT_TRUE(sent.accessible.ends_with("Folder Sent Items, "));
  const ListItemRow& deep = std::get<ListItemRow>(rows[3]);
  EXPECT_EQ(deep.conversation_depth, 255);
  EXPECT_EQ(deep.conversation->expanded, true);
  EXPECT_FALSE(deep.conversation->other_folder);
}

TEST(ConversationRows, OneMemberIsAPlainRowAndLowNeedsAllLow) {
  Session s = view_session();
  model::MailItem low = message(kInbox, "x", kNoon);
  low.importance = model::Importance::Low;
  const model::ItemId a = put(s, low), b = put(s, low);
  Conversation one;
  one.members = {{a, 1}};
  one.first_in_view = a;
  one.expanded = true;
  std::vector<ListRow> rows;
  conversation_rows(rows, s, one, true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<ListItemRow>(rows[0]), message_row(s, *s.data.mail.find(a)));
  Conversation two = one;
  two.members = {{a, 1}, {b, 1}};
  rows.clear();
  conversation_rows(rows, s, two, true);
  EXPECT_TRUE(std::get<ListItemRow>(rows[0]).importance_low);
  two.first_in_view = 999;
  rows.clear();
  conversation_rows(rows, s, two, true);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace qm::engine
