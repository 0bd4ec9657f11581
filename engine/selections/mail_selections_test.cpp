#include "engine/selections/mail_selections.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "model/account_setup.h"
#include "model/default_data_set.h"
#include "model/folder_changes.h"

namespace qm::engine {
namespace {

std::string json(const base::JsonValue& value) {
  return base::to_json(value).value_or("");
}

// Account 1 with its default folders 1-15; account 2 "Other" with folders 16-30.
model::Mailbox two_accounts() {
  model::Mailbox data = model::create_default_mailbox("Me");
  model::Account other;
  other.display_name = "Other";
  model::create_account_folders(data, model::add_account(data, other));
  return data;
}

TEST(MailSelections, AccountsAndFoldersOfMessages) {
  model::Mailbox data = two_accounts();
  for (auto [id, folder] : {std::pair<uint64_t, uint64_t>{100, 17}, {101, 1}, {102, 2}}) {
    model::MailItem item;
    item.id = id;
    item.folder = folder;
    data.mail.put(item);
  }
  const std::vector<model::ItemId> ids = {100, 101, 102, 999};
  EXPECT_EQ(accounts_of_mail_items(ids, data), (std::set<model::AccountId>{1, 2}));
  EXPECT_EQ(mail_ids_in_folder({100, 101, 999}, data, 1), (std::set<model::ItemId>{101}));
}

TEST(MailSelections, ConversationFoldersLeaveOutDeletedAndJunk) {
  model::Mailbox data = two_accounts();
  const model::FolderId kept = *model::create_folder(data, 4, "Kept");  // under Deleted Items
  const model::FolderId projects = *model::create_folder(data, 1, "Projects");
  const std::vector<model::FolderId> excluded = {4, 7};  // Deleted Items, Junk Email
  const std::set<model::FolderId> folders = conversation_folders(data, 1, 1, excluded);
  EXPECT_FALSE(folders.contains(1));     // the current folder
  EXPECT_FALSE(folders.contains(kept));  // inside Deleted Items
  EXPECT_FALSE(folders.contains(7));
  EXPECT_FALSE(folders.contains(11));  // the calendar
  EXPECT_FALSE(folders.contains(16));  // the other account's
  EXPECT_TRUE(folders.contains(projects));
  EXPECT_TRUE(folders.contains(2));

  // A loop of parent links still gives an answer.
  model::Folder a = *data.folders.find(projects);
  a.parent = kept;
  data.folders.put(a);
  model::Folder b = *data.folders.find(kept);
  b.parent = projects;
  data.folders.put(b);
  EXPECT_FALSE(conversation_folders(data, 1, 1, std::vector<model::FolderId>{99}).empty());
}

TEST(MailSelections, QuickFilterTermsAreDropped) {
  std::vector<std::string> terms = {"category:\"Red category\"",
                                    "HasAttachments:yes",
                                    "from:ann",
                                    "categoryless",
                                    "tocc:me",
                                    "Importance:",
                                    "expires:soon",
                                    "subject:tocc:"};
  strip_quick_filter_terms(terms);
  EXPECT_EQ(terms, (std::vector<std::string>{"from:ann", "categoryless", "subject:tocc:"}));
}

TEST(MailSelections, InlinePicturesWithContentIds) {
  auto attachment = [](std::string type, std::optional<std::string> cid, std::string data) {
    mime::ParsedAttachment a;
    a.name = "file";
    a.media_type = std::move(type);
    a.content_id = std::move(cid);
    a.data = std::move(data);
    return a;
  };
  std::vector<mime::ParsedAttachment> list = {
      attachment("IMAGE/PNG", "logo@x", "png"),
      attachment("image/jpeg", std::nullopt, "no id"),
      attachment("text/plain", "note@x", "text"),
  };
  EXPECT_EQ(inline_image_sources(list, 32),
            (std::vector<std::pair<std::string, std::string>>{{"cid:logo@x", "png"}}));
  for (int i = 0; i < 40; ++i) list.push_back(attachment("image/gif", std::to_string(i), "gif"));
  const auto sources = inline_image_sources(list, 32);
  ASSERT_EQ(sources.size(), 32u);
  EXPECT_EQ(sources.back().first, "cid:30");
}

TEST(MailSelections, JunkLevelAndQuickStepActionValues) {
  EXPECT_EQ(json(junk_level_json(model::JunkLevel::SafeListsOnly)), R"("safeListsOnly")");
  EXPECT_EQ(json(junk_level_json(model::JunkLevel::NoFiltering)), R"("noFiltering")");
  EXPECT_EQ(json(quick_step_action_json(model::qs::MarkRead{})), R"("MarkRead")");
  EXPECT_EQ(json(quick_step_action_json(model::qs::MoveTo{std::nullopt})), R"({"MoveTo":null})");
  EXPECT_EQ(json(quick_step_action_json(model::qs::MoveTo{12})), R"({"MoveTo":12})");
}

}  // namespace
}  // namespace qm::engine
