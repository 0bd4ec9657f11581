#include "engine/rows/folder_rows.h"

#include <gtest/gtest.h>

#include "engine/testing/view_samples.h"
#include "engine/views/folder_order.h"
#include "model/folder_favorites.h"
#include "model/testing/fixture.h"

namespace qm::engine {
namespace {

using namespace testing;

std::string describe(const FolderRow& r) {
  return std::string(r.kind == FolderRowKind::FavoritesHeader ? "H"
                     : r.kind == FolderRowKind::Favorite      ? "F"
                     : r.kind == FolderRowKind::AccountRoot   ? "A"
                                                              : "-") +
         std::to_string(r.depth) + " " + r.name + (r.has_children ? " +" : "") +
         (r.has_children && !r.expanded ? "c" : "") + (r.badge.empty() ? "" : " " + r.badge) +
         (r.selected ? " *" : "");
}

std::vector<std::string> pane(const Session& s) {
  std::vector<std::string> out;
  for (const FolderRow& row : folder_pane_rows(s)) out.push_back(describe(row));
  return out;
}

TEST(FolderRows, MailModuleWithFavoritesAndATree) {
  Session s = view_session();
  const model::FolderId projects = model::fixture::put_folder(s.data, 1, kInbox, "Projects");
  const model::FolderId deep = model::fixture::put_folder(s.data, 1, projects, "Deep");
  model::Folder expanded_deep = *s.data.folders.find(deep);
  expanded_deep.expanded = true;  // under a collapsed parent: still hidden
  s.data.folders.put(expanded_deep);
  model::MailItem unread = message(kInbox, "u", kNoon);
  unread.read = false;
  put(s, unread);
  put(s, message(kOutbox, "o", kNoon));
  put(s, message(kOutbox, "o", kNoon));
  const std::vector<std::string> rows = pane(s);
  ASSERT_GE(rows.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 8),
            (std::vector<std::string>{"H0 Favorites +", "F1 Inbox 1 *", "F1 Sent Items",
                                      "F1 Drafts", "F1 Deleted Items", "A0 Test +",
                                      "-1 Inbox + 1 *", "-2 Projects +c"}));
  const auto outbox = std::find(rows.begin(), rows.end(), "-1 Outbox [2]");
  EXPECT_NE(outbox, rows.end());
  const std::vector<FolderRow> full = folder_pane_rows(s);
  const auto outbox_row =
      std::find_if(full.begin(), full.end(), [](const FolderRow& r) { return r.name == "Outbox"; });
  EXPECT_TRUE(outbox_row->badge_total);
  EXPECT_EQ(outbox_row->accessible, "Outbox: 2 items");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "-2 Deep"), 0);

  s.view.favorites_visible = false;
  EXPECT_EQ(pane(s).front(), "A0 Test +");
}

TEST(FolderRows, OtherModulesAndAccountLabels) {
  Session s = view_session();
  model::Account extra;
  extra.id = 2;
  extra.display_name = "Second";
  s.data.accounts.edit().push_back(extra);
  model::fixture::put_folder(s.data, 2, std::nullopt, "Mail only");
  s.view.module = Module::Calendar;
  EXPECT_EQ(pane(s), (std::vector<std::string>{"A0 Test +", "-1 Calendar", "A0 Second"}));
  s.view.module = Module::Mail;
  model::remove_favorite(s.data, kInbox);
  model::remove_favorite(s.data, kSentItems);
  model::remove_favorite(s.data, kDrafts);
  model::remove_favorite(s.data, kDeletedItems);
  EXPECT_EQ(pane(s).front(), "A0 Test +");  // no favourites: no header
}

TEST(FolderRows, ParentLoopsListEachFolderOnce) {
  Session s = view_session();
  const model::FolderId a = model::fixture::put_folder(s.data, 1, kInbox, "A");
  const model::FolderId b = model::fixture::put_folder(s.data, 1, a, "B");
  for (model::FolderId id : {a, b}) {
    model::Folder f = *s.data.folders.find(id);
    f.expanded = true;
    s.data.folders.put(f);
  }
  model::Folder loop = *s.data.folders.find(a);
  loop.parent = b;  // a and b now name each other; neither is reached from the top
  s.data.folders.put(loop);
  const std::vector<std::string> rows = pane(s);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "-2 A +"), 0);
  EXPECT_FALSE(folder_row(s, 9999, FolderRowKind::Folder, 1, false));
}

TEST(FolderOrder, StoredOrderOrAToZ) {
  Session s = view_session();
  const model::FolderId parent = model::fixture::put_folder(s.data, 1, std::nullopt, "Top");
  const model::FolderId inbox = model::fixture::put_folder(s.data, 1, parent, "Inbox");
  const model::FolderId archive = model::fixture::put_folder(s.data, 1, parent, "archive 2");
  const model::FolderId deleted = model::fixture::put_folder(s.data, 1, parent, "Deleted Items");
  const model::FolderId beta_hi = model::fixture::put_folder(s.data, 1, parent, "beta");
  const model::FolderId beta_lo = model::fixture::put_folder(s.data, 1, parent, "Beta");
  const model::FolderId umlaut = model::fixture::put_folder(s.data, 1, parent, "\xC3\x84rger");
  const model::FolderId zeta = model::fixture::put_folder(s.data, 1, parent, "zeta");
  for (auto [id, role] : {std::pair{inbox, model::FolderRole::Inbox},
                          std::pair{deleted, model::FolderRole::DeletedItems}}) {
    model::Folder f = *s.data.folders.find(id);
    f.role = role;
    s.data.folders.put(f);
  }
  EXPECT_EQ(
      display_subfolders(s, 1, parent),
      (std::vector<model::FolderId>{inbox, deleted, archive, beta_hi, beta_lo, zeta, umlaut}));
  s.hooks.option_lookup = [](const Session&, std::string_view key) {
    return key == kShowAllFoldersAZ ? std::optional(base::JsonValue(true)) : std::nullopt;
  };
  EXPECT_EQ(
      display_subfolders(s, 1, parent),
      (std::vector<model::FolderId>{archive, beta_hi, beta_lo, deleted, inbox, zeta, umlaut}));
}

}  // namespace
}  // namespace qm::engine
