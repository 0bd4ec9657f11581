#include "engine/json_forms.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/json_value_writer.h"
#include "engine/name_orders.h"
#include "stored/enums.h"

namespace qm::engine {
namespace {

std::string json(const base::JsonValue& value) {
  return base::to_json(value).value_or("?");
}

TEST(SplitOptionList, CutsAtEveryCommaAndTrimsUnicodeWhiteSpace) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ann, bo, cy", R"(["ann","bo","cy"])"},
      {"a,,b,", R"(["a","","b",""])"},
      {"", R"([""])"},
      {"\tmon\u00a0,\u3000tue ", R"(["mon","tue"])"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(json(base::JsonValue(split_option_list(text))), expected) << text;
  }
}

TEST(JsonForms, EnumerationsTakeTheirStoredSpellings) {
  for (auto importance :
       {model::Importance::Low, model::Importance::Normal, model::Importance::High}) {
    EXPECT_EQ(stored::from_stored_name<model::Importance>(*importance_json(importance).as_string()),
              importance);
  }
  for (auto sensitivity : {model::Sensitivity::Normal, model::Sensitivity::Personal,
                           model::Sensitivity::Private, model::Sensitivity::Confidential}) {
    EXPECT_EQ(
        stored::from_stored_name<model::Sensitivity>(*sensitivity_json(sensitivity).as_string()),
        sensitivity);
  }
  EXPECT_EQ(json(importance_json(model::Importance::High)), R"("High")");
  EXPECT_EQ(json(sensitivity_json(model::Sensitivity::Confidential)), R"("Confidential")");
  base::JsonObject object;
  set_sort_order(object, "order", model::SortOrder::Ascending);
  EXPECT_EQ(json(object), R"({"order":"Ascending"})");
  EXPECT_EQ(json(list_filter_json(model::ListFilter::Mentioned)), R"("Mentioned")");
  EXPECT_EQ(json(reading_pane_json(model::ReadingPanePos::Bottom)), R"("Bottom")");
  EXPECT_EQ(json(folder_pane_json(FolderPaneState::Minimized)), R"("Minimized")");
  // Midnight of 1970-01-01 at UTC+02:00 is two hours before the epoch.
  EXPECT_EQ(json(date_time_json({-7200, 120})), R"({"offset_min":120,"unix":-7200})");
}

TEST(NameOrders, InboxFirstThenBytes) {
  std::vector<std::string_view> names = {"Sent", "inbox", "Archive", "INBOX", "Inbox", "Inboxes"};
  std::sort(names.begin(), names.end(), inbox_first_order);
  EXPECT_EQ(names, (std::vector<std::string_view>{"INBOX", "Inbox", "inbox", "Archive", "Inboxes",
                                                  "Sent"}));
}

TEST(NameOrders, NamesFoldCaseThenTextsDecide) {
  struct Person {
    std::string_view name, address;
  };
  std::vector<Person> people = {{"zed", "b@x"}, {"Zed", "a@x"}, {"Ärni", "c@x"}, {"Bo", "d@x"}};
  std::sort(people.begin(), people.end(), [](const Person& a, const Person& b) {
    return name_then_text_order(a.name, a.address, b.name, b.address);
  });
  std::vector<std::string_view> addresses;
  for (const Person& p : people) addresses.push_back(p.address);
  // "bo" < "zed" < "ärni" by bytes after lower-casing; the two Zeds by address.
  EXPECT_EQ(addresses, (std::vector<std::string_view>{"d@x", "a@x", "b@x", "c@x"}));
}

}  // namespace
}  // namespace qm::engine
