#include "engine/rows/view_rows.h"

#include <gtest/gtest.h>

#include "engine/state/mail_view.h"
#include "engine/state/state_entries.h"
#include "engine/testing/view_samples.h"
#include "engine/views/groups.h"
#include "engine/views/list_model.h"
#include "model/testing/fixture.h"

namespace qm::engine {
namespace {

using namespace testing;

// "G label count [collapsed]" and "I id" lines.
std::vector<std::string> shape(const std::vector<ListRow>& rows) {
  std::vector<std::string> out;
  for (const ListRow& row : rows) {
    if (const auto* g = std::get_if<ListGroupRow>(&row)) {
      out.push_back("G " + g->label + " " + std::to_string(g->count) +
                    (g->collapsed ? " collapsed" : ""));
    } else {
      out.push_back("I " + std::to_string(std::get<ListItemRow>(row).id));
    }
  }
  return out;
}

std::string id(model::ItemId i) {
  return "I " + std::to_string(i);
}

struct Rows : ::testing::Test {
  Session s = view_session();
  model::ItemId today1 = 0, today2 = 0, yesterday = 0;

  void SetUp() override {
    today1 = put(s, message(kInbox, "one", kNoon - 60));
    today2 = put(s, message(kInbox, "two", kNoon - 120));
    yesterday = put(s, message(kInbox, "three", kNoon - kDay));
  }
};

TEST_F(Rows, DateGroupsAndPlainRows) {
  EXPECT_EQ(shape(view_rows(s)), (std::vector<std::string>{"G Today 2", id(today1), id(today2),
                                                           "G Yesterday 1", id(yesterday)}));
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.show_in_groups = false; });
  EXPECT_EQ(shape(view_rows(s)), (std::vector<std::string>{id(today1), id(today2), id(yesterday)}));
  EXPECT_EQ(view_row_count(s), 3u);
}

TEST_F(Rows, CollapsedGroupsKeepTheirCount) {
  s.view.collapsed_groups[kInbox] = {"Today"};
  EXPECT_EQ(shape(view_rows(s)),
            (std::vector<std::string>{"G Today 2 collapsed", "G Yesterday 1", id(yesterday)}));
  EXPECT_EQ(visible_row_ids(s), (std::vector<model::ItemId>{yesterday}));
  s.view.collapsed_groups[kInbox] = {"today"};  // labels compare exactly
  EXPECT_EQ(view_rows(s).size(), 5u);
}

TEST_F(Rows, PinnedGroupAndTheCollapsingOfIt) {
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.arrange_by = model::ArrangeBy::Size; });
  set_tagged_entry(s.view, kInbox, kMailPinnedTag,
                   "[" + std::to_string(yesterday) + "," + std::to_string(today2) + "]");
  EXPECT_EQ(shape(view_rows(s)), (std::vector<std::string>{"G Pinned 2", id(today2), id(yesterday),
                                                           "G Tiny (< 10 KB) 1", id(today1)}));
  // A member's heading collapses its arrange-by group, never the pinned one.
  s.view.collapsed_groups[kInbox].push_back("Under 10 KB");
  EXPECT_EQ(shape(view_rows(s)), (std::vector<std::string>{"G Pinned 2", id(today2), id(yesterday),
                                                           "G Tiny (< 10 KB) 1 collapsed"}));
  s.view.collapsed_groups[kInbox].push_back("Pinned");
  EXPECT_EQ(shape(view_rows(s)),
            (std::vector<std::string>{"G Pinned 2 collapsed", "G Tiny (< 10 KB) 1 collapsed"}));
}

TEST_F(Rows, ConversationGroupsCountInViewMessages) {
  set_settings(s, kInbox, [](model::ViewSettings& v) { v.conversations = true; });
  model::MailItem reply = message(kInbox, "RE: one", kNoon - 30);
  model::MailItem sent = message(kSentItems, "Re: one", kNoon - 10);
  const model::ItemId r = put(s, reply);
  const model::ItemId sent_id = put(s, sent);
  s.focused = today1;
  s.selection = {today1};
  EXPECT_EQ(shape(view_rows(s)),
            (std::vector<std::string>{"G Today 3", id(r), id(sent_id), id(r), id(today1),
                                      id(today2), "G Yesterday 1", id(yesterday)}));
  EXPECT_EQ(visible_row_ids(s),
            (std::vector<model::ItemId>{r, sent_id, today1, today2, yesterday}));
  EXPECT_EQ(view_groups(s)[0], (GroupIds{"Today", {r, today1, today2}}));
}

TEST_F(Rows, FinishingPinsMarksAndHeadersOnly) {
  model::Account server;
  server.id = 2;
  server.kind = model::AccountKind::Imap;
  server.address = "me@imap.example";
  s.data.accounts.edit().push_back(server);
  const model::FolderId remote = model::fixture::put_folder(s.data, 2, std::nullopt, "Remote");
  s.current_folder = remote;
  model::MailItem bare = message(remote, "bare", kNoon);
  const model::ItemId a = put(s, bare);
  model::MailItem with_body = bare;
  with_body.body.text = "text";
  const model::ItemId b = put(s, with_body);
  const model::ItemId c = put(s, with_body);
  s.headers_only = {b};
  s.marked[c] = DownloadMark::DownloadCopy;
  s.marked[a] = DownloadMark::Download;
  set_tagged_entry(s.view, remote, kMailPinnedTag, "[" + std::to_string(a) + "]");
  set_settings(s, remote, [](model::ViewSettings& v) { v.show_in_groups = false; });
  const std::vector<ListRow> rows = view_rows(s);
  ASSERT_EQ(rows.size(), 3u);
  const auto& pinned = std::get<ListItemRow>(rows[0]);
  EXPECT_TRUE(pinned.accessible.ends_with("Preview , Pinned, Marked to Download, "));
  EXPECT_TRUE(pinned.header_only);
  const auto& header_only = std::get<ListItemRow>(rows[1]);
  EXPECT_EQ(header_only.id, b);
  EXPECT_TRUE(header_only.header_only);
  EXPECT_TRUE(header_only.accessible.ends_with("Header Only, "));
  const auto& copy = std::get<ListItemRow>(rows[2]);
  EXPECT_FALSE(copy.header_only);
  EXPECT_EQ(copy.marked, DownloadMark::DownloadCopy);
  EXPECT_EQ(count_header_only_in_view(s), 2u);

  s.current_folder = kInbox;
  EXPECT_FALSE(is_header_only(s, *s.data.mail.find(today1)));  // a local account's message
  EXPECT_EQ(count_header_only_in_view(s), 0u);
}

TEST_F(Rows, DefaultRulesStyleRows) {
  change(s, today1, [](model::MailItem& m) {
    m.read = false;
    model::FlagFlagged flag;
    flag.due = base::DateTime{kNoon - kDay, 0};
    m.flag = flag;
  });
  const std::vector<ListRow>& rows = view_rows_range(s, 1, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<ListItemRow>(rows[0]).style, (RowStyle{true, false, false, false, "#c42b1c"}));
  EXPECT_EQ(std::get<ListItemRow>(view_rows(s)[2]).style, RowStyle{});
}

}  // namespace
}  // namespace qm::engine
