#include "engine/views/view_columns.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "engine/state/module_views.h"
#include "engine/testing/view_samples.h"
#include "engine/views/cell_text.h"
#include "engine/views/view_checks.h"
#include "engine/views/view_items.h"
#include "model/testing/fixture.h"

namespace qm::engine {
namespace {

using namespace testing;

TEST(ViewColumns, DefaultsAndStoredFormats) {
  Session s = view_session();
  std::vector<ViewColumn> columns = view_columns(s, kInbox);
  ASSERT_EQ(columns.size(), 11u);
  EXPECT_EQ(columns[0], (ViewColumn{"Importance", "importance", "icon", "center", false, 0, 22,
                                    ColumnKind::Icon, model::ArrangeBy::Importance}));
  EXPECT_EQ(columns[7].align, "right");  // size

  MailView view;
  view.columns = {"size", "flagStatus", "received"};
  view.formats["size"] = ColumnFormat{"", "", "left"};
  view.formats["flagStatus"] = ColumnFormat{"", "text", ""};
  view.formats["received"] = ColumnFormat{"When", "kb", ""};
  view.widths["size"] = 90;
  save_mail_view(s, kInbox, view);
  columns = view_columns(s, kInbox);
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].align, "left");
  EXPECT_TRUE(columns[0].has_width);
  EXPECT_EQ(columns[0].width, 90);
  EXPECT_EQ(columns[1].align, "left");  // an icon column shown as text
  EXPECT_EQ(columns[2].format, "bestFit");
  EXPECT_EQ(columns[2].label, "When");

  const MailView stored = mail_view_of_folder(s, kInbox);
  EXPECT_EQ(base::to_json(*column_format_info(columns[2], stored.formats)).value(),
            R"({"align":"left","custom":true,"defaultLabel":"Received","format":"bestFit",)"
            R"("formats":[{"id":"bestFit","label":"Best Fit"},{"id":"shortDate","label":)"
            R"("Short date"},{"id":"shortDateTime","label":"Short date and time"},)"
            R"({"id":"longDateTime","label":"Long date and time"}],"id":"received",)"
            R"("label":"When"})");
  ViewColumn unknown = columns[0];
  unknown.id = "Size";
  EXPECT_FALSE(column_format_info(unknown, stored.formats));
}

TEST(ViewColumns, AddressListsInEachFormat) {
  const std::vector<mime::Mailbox> list = {address("a@x", "Ann"), address("b@x")};
  EXPECT_EQ(format_address_list(list, "nameAndAddress"), "Ann <a@x>; b@x");
  EXPECT_EQ(format_address_list(list, "address"), "a@x; b@x");
  EXPECT_EQ(format_address_list(list, "name"), "Ann; b@x");
  EXPECT_EQ(format_address_list({}, "name"), "");
}

TEST(ViewColumns, ListAvailabilityByFolderKind) {
  Session s = view_session();
  const model::FolderId contacts =
      model::fixture::put_folder(s.data, 1, std::nullopt, "People", model::FolderKind::Contacts);
  const model::FolderId tasks =
      model::fixture::put_folder(s.data, 1, std::nullopt, "To do", model::FolderKind::Tasks);
  EXPECT_EQ(list_availability(s), std::nullopt);
  s.current_folder = 11;  // the Calendar
  EXPECT_EQ(list_availability(s), "not available in this view");
  s.current_folder = contacts;
  EXPECT_EQ(list_availability(s), "not available in this view");
  ModuleView list = default_module_view(ModuleKind::People);
  list.view = "List";
  store_module_view_state(s, contacts, ModuleKind::People, list);
  EXPECT_EQ(list_availability(s), std::nullopt);
  s.current_folder = tasks;
  EXPECT_EQ(list_availability(s), std::nullopt);
  s.current_folder = 777;
  EXPECT_EQ(list_availability(s), "no folder is selected");
}

TEST(CellText, EachColumn) {
  Session s = view_session();
  model::MailItem m = message(kInbox, "   ", kNoon);
  m.size = 1234567;
  m.categories = {"Red", "Blue"};
  m.sensitivity = model::Sensitivity::Private;
  m.importance = model::Importance::High;
  m.flag = model::FlagComplete{};
  m.attachments = {{"i.png", "image/png", 1, "i", true}};
  struct Case {
    std::string_view column, format, text;
  };
  for (const Case& c : {
           Case{"from", "nameAndAddress", "Alice Example <alice@example.com>"},
           Case{"to", "address", "me@example.org"},
           Case{"subject", "text", "(no subject)"},
           Case{"received", "shortDate", "1/15/2025"},
           Case{"received", "bestFit", "12:00 PM"},
           Case{"sent", "bestFit", "None"},
           Case{"size", "bytes", "1,234,567 bytes"},
           Case{"size", "kb", "1206 KB"},
           Case{"inFolder", "text", "Inbox"},
           Case{"categories", "icon", "Red, Blue"},
           Case{"importance", "text", "High"},
           Case{"importance", "icon", ""},
           Case{"attachment", "text", ""},
           Case{"flagStatus", "text", "Completed"},
           Case{"flagStart", "bestFit", "None"},
           Case{"sensitivity", "icon", "Private"},
           Case{"From", "name", ""},
           Case{"mention", "text", ""},
       }) {
    EXPECT_EQ(list_cell_text(s, m, c.column, c.format), c.text) << c.column << " " << c.format;
  }
  m.folder = kSentItems;
  EXPECT_EQ(list_cell_text(s, m, "from", "name"), "Me");
  m.is_draft = true;
  EXPECT_EQ(list_cell_text(s, m, "received", "longDateTime"), "None");
  m.flag = model::FlagFlagged{"", std::nullopt, std::nullopt, base::DateTime{kNoon, 0}};
  EXPECT_EQ(list_cell_text(s, m, "reminder", "text"), "Reminder");
  EXPECT_EQ(list_cell_text(s, m, "flagStatus", "text"), "Flagged");
}

TEST(ViewChecks, ReasonsInOrder) {
  Session s = view_session();
  EXPECT_EQ(focused_tab_available(s), std::nullopt);
  EXPECT_EQ(conversations_on_available(s), "Show as Conversations is off");
  set_settings(s, kInbox, [](model::ViewSettings& v) {
    v.focused_inbox = false;
    v.conversations = true;
  });
  EXPECT_EQ(focused_tab_available(s), "Focused Inbox is off");
  EXPECT_EQ(conversations_on_available(s), std::nullopt);
  s.current_folder = kSentItems;
  EXPECT_EQ(focused_tab_available(s), "Focused Inbox applies to the Inbox");
  s.current_folder = 11;
  EXPECT_EQ(preview_lines_available(s), "not available in this view");
  s.current_folder = 999;
  for (auto check :
       {&folder_selected_available, &conversations_on_available, &preview_lines_available}) {
    EXPECT_EQ(check(s), "no folder is selected");
  }
  EXPECT_EQ(view_target_folder(s).error().text, "no folder is selected");

  s.current_folder = kInbox;
  model::ViewSettings settings = view_settings_of_folder(s, kInbox);
  settings.conversations = false;
  settings.focused_inbox = true;
  store_view_settings(s, kInbox, settings, true);
  EXPECT_FALSE(s.data.views.contains(kInbox));
  store_view_settings(s, kInbox, settings, false);
  EXPECT_TRUE(s.data.views.contains(kInbox));
}

}  // namespace
}  // namespace qm::engine
