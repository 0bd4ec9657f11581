// Folders and their list view settings.

#include "stored/folder.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using model::Folder;
using model::ViewSettings;
using namespace testing;

Folder top_folder() {
  Folder f;
  f.id = 3;
  f.account = 1;
  f.name = "Inbox";
  f.kind = model::FolderKind::Mail;
  f.expanded = true;
  return f;
}

TEST(StoredFolder, FiveRequiredKeysSixOptional) {
  constexpr std::string_view kAll =
      R"({"id":3,"account":1,"parent":null,"name":"Inbox","role":null,"kind":"Mail","expanded":true,)"
      R"("favorite_pos":null,"manual_pos":null,"search_query":null,"remote_name":null})";
  EXPECT_EQ(written(top_folder()), kAll);
  EXPECT_EQ(read_ok<Folder>(kAll), top_folder());
  EXPECT_EQ(
      read_ok<Folder>(
          R"({"kind":"Mail","id":3,"name":"Inbox","account":1,"expanded":true,"color":[{}]})"),
      top_folder());
  EXPECT_EQ(read_ok<Folder>(R"([3,1,null,"Inbox",null,"Mail",true,null,null,null,null])"),
            top_folder());
  expect_read_cases<Folder>({
      {R"({"id":3,"account":1,"name":"x","kind":"Mail"})", "missing field `expanded`"},
      {R"({"id":3,"name":"x","expanded":true})", "missing field `account`"},
      {R"([3,1,null,"Inbox",null,"Mail",true,null,null,null])",
       "invalid length 10, expected struct Folder with 11 elements"},
      {R"({"id":3,"account":1,"name":"x","kind":"Mail","expanded":true,"favorite_pos":4294967295})",
       ""},
      {R"({"id":3,"account":1,"name":"x","kind":"Mail","expanded":true,"favorite_pos":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"id":3,"account":1,"name":"x","kind":"Mail","expanded":true,"manual_pos":-1})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"id":3,"account":4294967296,"name":"x","kind":"Mail","expanded":true})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"id":3,"account":1,"name":"x","kind":null,"expanded":true})", "expected value"},
      {R"({"id":3,"account":1,"name":"x","kind":"Archive","expanded":true})",
       "unknown variant `Archive`, expected one of `Mail`, `Calendar`, `Contacts`, `Tasks`, "
       "`Notes`, "
       "`Journal`, `SearchRoot`, `Search`"},
      {R"({"id":3,"account":1,"name":"x","kind":"Mail","expanded":true,"role":nul})",
       "expected ident"},
      {R"({"id":3,"account":1,"name":"x","kind":"Mail","expanded":true,"role":{"Inbox":null}})",
       ""},
      {"\"Inbox\"", "invalid type: string \"Inbox\", expected struct Folder"},
  });
}

TEST(StoredFolder, EveryValueRoundTrips) {
  Folder f = top_folder();
  f.id = UINT64_MAX;
  f.account = UINT32_MAX;
  f.parent = 0;
  f.role = model::FolderRole::DeletedItems;
  f.kind = model::FolderKind::Search;
  f.favorite_pos = 0;
  f.manual_pos = 7;
  f.search_query = "";
  f.remote_name = "INBOX/\xC3\xA9";
  const std::string text = written(f);
  EXPECT_NE(text.find(R"("parent":0,"name":"Inbox","role":"DeletedItems","kind":"Search")"),
            std::string::npos);
  EXPECT_NE(text.find(R"("favorite_pos":0,)"), std::string::npos);
  EXPECT_EQ(read_ok<Folder>(text), f);
  std::string journal;
  base::JsonWriter out(journal);
  ASSERT_TRUE(write_folder(out, f));
  base::JsonReader in(journal);
  Folder back;
  ASSERT_TRUE(read_folder(in, back));
  EXPECT_EQ(back, f);
}

TEST(StoredViewSettings, EveryKeyRequired) {
  constexpr std::string_view kDefaults =
      R"({"layout":"Compact","arrange_by":"Date","order":"Descending","show_in_groups":true,)"
      R"("conversations":false,"preview_lines":1,"filter":"All","focused_inbox":true,)"
      R"("tighter_spacing":false,"reading_pane":"Right"})";
  EXPECT_EQ(written(ViewSettings{}), kDefaults);
  EXPECT_EQ(read_ok<ViewSettings>(
                R"(["Compact","Date","Descending",true,false,1,"All",true,false,"Right"])"),
            ViewSettings{});
  std::string no_pane(kDefaults);
  no_pane.erase(no_pane.find(R"(,"reading_pane")"), 23);
  expect_read_cases<ViewSettings>({
      {no_pane, "missing field `reading_pane`"},
      {R"({"layout":"Single"})", "missing field `arrange_by`"},
      {R"(["Compact","Date","Descending",true,false,1,"All",true,false])",
       "invalid length 9, expected struct ViewSettings with 10 elements"},
      {std::string(kDefaults).replace(std::string(kDefaults).find(":1,"), 3, ":255,"), ""},
      {std::string(kDefaults).replace(std::string(kDefaults).find(":1,"), 3, ":256,"),
       "invalid value: integer `256`, expected u8"},
  });
  ViewSettings v;
  v.layout = model::ViewLayout::Preview;
  v.arrange_by = model::ArrangeBy::Importance;
  v.order = model::SortOrder::Ascending;
  v.preview_lines = 255;
  v.filter = model::ListFilter::Mentioned;
  v.reading_pane = model::ReadingPanePos::Off;
  EXPECT_EQ(read_ok<ViewSettings>(written(v)), v);
}

}  // namespace
}  // namespace qm::stored
