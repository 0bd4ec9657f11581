#include "mcp/folder_arg.h"

#include <gtest/gtest.h>

#include "engine/session.h"
#include "mcp/headless_backend.h"

namespace qm::mcp {
namespace {

const std::vector<FolderEntry> kFolders = {
    {1, "Inbox", "Inbox", "Mail"},           {2, "Reports", "Inbox\\Reports", "Mail"},
    {3, "Calendar", "Calendar", "Calendar"}, {4, "Inbox", "Work\\Inbox", "Mail"},
    {5, "Notes", "Notes", "Notes"},          {6, "Notes", "Archive\\Notes", "Mail"},
};

TEST(ResolveFolderArg, Table) {
  const std::pair<base::JsonValue, std::string> cases[] = {
      {base::JsonValue(42), "42"},  // ids are taken unchecked
      {base::JsonValue("/INBOX/"), "1"},
      {base::JsonValue(" inbox/reports "), "2"},
      {base::JsonValue("\\Inbox\\Reports\\"), "2"},
      {base::JsonValue("work/inbox"), "4"},
      {base::JsonValue("reports"), "2"},
      {base::JsonValue("notes"), "5"},  // the path "Notes" beats the name of a mail folder
      {base::JsonValue("42"), "42"},
      {base::JsonValue("+7"), "7"},
      {base::JsonValue("   "), "`folder` is empty"},
      {base::JsonValue("//"), "`folder` is empty"},
      {base::JsonValue(true),
       "`folder` must be a folder id (number) or a folder name/path (string)"},
      {base::JsonValue(-1), "`folder` must be a folder id (number) or a folder name/path (string)"},
      {base::JsonValue(1.5),
       "`folder` must be a folder id (number) or a folder name/path (string)"},
      {base::JsonValue(), "`folder` must be a folder id (number) or a folder name/path (string)"},
      {base::JsonValue("-42"),
       "no folder named `-42` (folders: Inbox, Inbox\\Reports, Work\\Inbox, Archive\\Notes)"},
      {base::JsonValue("+"),
       "no folder named `+` (folders: Inbox, Inbox\\Reports, Work\\Inbox, Archive\\Notes)"},
  };
  for (const auto& [arg, expected] : cases) {
    const auto got = resolve_folder_arg(kFolders, arg);
    EXPECT_EQ(got ? std::to_string(*got) : got.error(), expected) << expected;
  }
}

TEST(ResolveFolderArg, NameAmongSeveralPrefersTheListOrder) {
  // Two accounts' Inboxes: the first in list order wins, which puts the default first.
  EXPECT_EQ(resolve_folder_arg(kFolders, base::JsonValue("INBOX")).value(), 1u);
  std::vector<FolderEntry> many;
  for (uint64_t i = 0; i < 50; ++i) many.push_back({i + 1, "f", "p" + std::to_string(i), "Mail"});
  const std::string error = resolve_folder_arg(many, base::JsonValue("zz")).error();
  EXPECT_NE(error.find("p39)"), std::string::npos);
  EXPECT_EQ(error.find("p40"), std::string::npos);
}

TEST(HeadlessAllFolders, DefaultAccountFirstThenByPath) {
  const engine::Session session = sample_session();
  const std::vector<FolderEntry> folders = headless_all_folders(session);
  ASSERT_FALSE(folders.empty());
  for (size_t i = 1; i < folders.size(); ++i) {
    EXPECT_LE(folders[i - 1].path, folders[i].path);
  }
  const auto inbox = resolve_folder_arg(folders, base::JsonValue("inbox/projects"));
  ASSERT_TRUE(inbox.has_value());
  EXPECT_EQ(session.data.folders.find(*inbox)->name, "Projects");
}

}  // namespace
}  // namespace qm::mcp
