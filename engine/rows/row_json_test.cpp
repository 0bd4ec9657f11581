#include "engine/rows/row_json.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"

namespace qm::engine {
namespace {

std::string text(const base::JsonValue& v) {
  return base::to_json(v).value();
}

TEST(RowJson, FolderRows) {
  FolderRow header;
  header.kind = FolderRowKind::FavoritesHeader;
  header.name = header.accessible = "Favorites";
  header.has_children = header.expanded = true;
  EXPECT_EQ(text(serialize_folder_row(header)),
            R"({"accessible":"Favorites","badge":"","badge_total":false,"depth":0,)"
            R"("expanded":true,"has_children":true,"id":null,"kind":"FavoritesHeader",)"
            R"("name":"Favorites","selected":false})");
  EXPECT_EQ(text(serialize_folder_kind(FolderRowKind::AccountRoot)), R"("AccountRoot")");
}

TEST(RowJson, ListRowsWithAndWithoutTheirParts) {
  EXPECT_EQ(text(serialize_list_entry(ListGroupRow{"Today", 2, true})),
            R"({"Group":{"collapsed":true,"count":2,"label":"Today"}})");
  ListItemRow row;
  row.id = 7;
  row.who = "Ann";
  row.categories = {"#e5484d"};
  EXPECT_EQ(text(serialize_list_entry(row)),
            R"({"Item":{"accessible":"","categories":["#e5484d"],"conversation":null,)"
            R"("conversation_depth":0,"draft_marker":false,"flag_complete":false,)"
            R"("flagged":false,"forwarded":false,"has_attachments":false,)"
            R"("header_only":false,"id":7,"importance_high":false,"importance_low":false,)"
            R"("marked":null,"pinned":false,"preview":"","replied":false,"selected":false,)"
            R"("style":{"bold":false,"color":null,"italic":false,"strike":false,)"
            R"("underline":false},"subject":"","time":"","unread":false,"who":"Ann"}})");
  row.marked = DownloadMark::Download;
  row.style = RowStyle{true, false, false, true, "#c42b1c"};
  row.conversation = RowConversation{26, true, false, 3, 1, std::nullopt, true, false};
  const base::JsonValue value = serialize_list_row(row);
  EXPECT_EQ(text(*value.find("marked")), "false");
  row.marked = DownloadMark::DownloadCopy;
  EXPECT_EQ(text(*serialize_list_row(row).find("marked")), "true");
  EXPECT_EQ(text(*value.find("style")),
            R"({"bold":true,"color":"#c42b1c","italic":false,"strike":true,"underline":false})");
  EXPECT_EQ(text(*value.find("conversation")),
            R"({"contains_selection":false,"count":3,"expanded":false,"header":true,"key":26,)"
            R"("other_folder":null,"senders_above_subject":true,"unread":1})");
}

TEST(RowJson, CardRow) {
  ReadingHeader h;
  h.subject = "S";
  h.persona_color = 5;
  h.info = {"i"};
  h.attachments = {{"a.pdf", "1 KB"}};
  EXPECT_EQ(text(serialize_card_row(h)),
            R"({"attachments":[["a.pdf","1 KB"]],"categories":[],"cc":"","date":"","from":"",)"
            R"("from_initials":"","info":["i"],"persona_color":5,"subject":"S","to":""})");
}

}  // namespace
}  // namespace qm::engine
