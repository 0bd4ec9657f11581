#include "mailfiles/mbox_export.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/mbox_reader.h"
#include "store/diagnostics.h"
#include "store/testing/fault_file_system.h"

namespace qm::mailfiles {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

model::MailItem item(model::ItemId id, std::optional<std::string> raw) {
  model::MailItem m;
  m.id = id;
  m.raw = std::move(raw);
  m.subject = "Subject " + std::to_string(id);
  m.received = base::DateTime{1'000 * static_cast<int64_t>(id), 60};
  return m;
}

std::vector<const model::MailItem*> refs(const std::vector<model::MailItem>& items) {
  std::vector<const model::MailItem*> out;
  for (const model::MailItem& m : items) out.push_back(&m);
  return out;
}

std::vector<std::string> separator_lines(const std::string& file) {
  std::vector<std::string> out;
  MboxReader reader = MboxReader::over_bytes(file);
  while (auto next = reader.next()) {
    if (!*next) break;
    out.push_back(*(*next)->from_line);
  }
  return out;
}

TEST(MboxExport, SeparatorSenderAndTime) {
  ScratchFolder dir;
  std::vector<model::MailItem> items = {item(1, "A: 1\n\nx\n"), item(2, "B\n\ny\n"),
                                        item(3, "C\n\nz\n"), item(4, "D\n\nw\n")};
  items[0].from = mime::Mailbox{"Ann Lee", "ann lee@x.org"};
  items[1].sender = mime::Mailbox{std::nullopt, "sec@x.org"};
  items[2].received = base::DateTime{0, 0};
  items[2].sent = base::DateTime{86'400, 120};
  items[3].received = base::DateTime{0, 0};
  auto result = export_mbox(dir / "out.mbox", refs(items), nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->messages, 4u);
  EXPECT_TRUE(result->rebuilt.empty());
  EXPECT_EQ(separator_lines(file_text(dir / "out.mbox")),
            (std::vector<std::string>{"From ann_lee@x.org Thu Jan  1 00:16:40 1970",
                                      "From sec@x.org Thu Jan  1 00:33:20 1970",
                                      "From MAILER-DAEMON Fri Jan  2 00:00:00 1970",
                                      "From MAILER-DAEMON Thu Jan  1 00:00:00 1970"}));
}

TEST(MboxExport, LostTextIsRebuiltAndReported) {
  base::LogCapture log;
  ScratchFolder dir;
  std::vector<model::MailItem> items = {item(1, std::nullopt), item(2, std::nullopt),
                                        item(3, std::nullopt)};
  items[0].blob = "good";
  items[1].blob = "lost";
  items[1].bcc = {{std::nullopt, "hidden@x.org"}};
  // items[2] never had stored text.
  const BlobReader reader =
      [](std::string_view key) -> std::expected<std::string, store::StoreError> {
    if (key == "good") return std::string("Subject: from the blob\n\nkept\n");
    return std::unexpected(
        store::store_io_error(store::io_error(store::IoKind::NotFound, "blob lost")));
  };
  auto result = export_mbox(dir / "out.mbox", refs(items), reader);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->messages, 3u);
  EXPECT_EQ(result->rebuilt,
            (std::vector<RebuiltExport>{{2, "i/o: blob lost"}, {3, std::nullopt}}));
  EXPECT_TRUE(result->replaced_damaged());
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, store::kStoreTarget,
                           "export: source of item ItemId(2) unavailable (i/o: blob lost); "
                           "rebuilding from fields"));
  const std::string file = file_text(dir / "out.mbox");
  EXPECT_NE(file.find("Subject: from the blob\n\nkept\n"), std::string::npos);
  EXPECT_NE(file.find("Subject: Subject 2"), std::string::npos);
  EXPECT_NE(file.find("hidden@x.org"), std::string::npos);  // a kept copy names its Bcc

  std::vector<model::MailItem> whole = {item(5, "A\n\nx\n")};
  auto clean = export_mbox(dir / "clean.mbox", refs(whole), reader);
  ASSERT_TRUE(clean);
  EXPECT_FALSE(clean->replaced_damaged());
}

TEST(MboxExport, AFailureLeavesTheTargetAsItWas) {
  ScratchFolder dir;
  put_file(dir / "out.mbox", "old content\n");
  std::vector<model::MailItem> items;
  for (model::ItemId id = 1; id <= 50; ++id)
    items.push_back(item(id, std::string(4000, 'x') + "\n"));
  store::FaultFileSystem fs;
  fs.add_fault({.op = store::FsOp::Write,
                .name_part = "out.mbox",
                .error = ENOSPC,
                .skip = 3,
                .write_first = 100});
  auto result = export_mbox(dir / "out.mbox", refs(items), nullptr, fs);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, store::StoreErrorKind::Io);
  EXPECT_EQ(file_text(dir / "out.mbox"), "old content\n");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"out.mbox"});

  auto replaced = export_mbox(dir / "out.mbox", refs(items), nullptr);
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(file_text(dir / "out.mbox").starts_with("From MAILER-DAEMON "));
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"out.mbox"});
}

}  // namespace
}  // namespace qm::mailfiles
