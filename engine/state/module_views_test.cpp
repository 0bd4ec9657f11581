#include "engine/state/module_views.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"

#include "engine/session.h"
#include "engine/state/saved_mail_views.h"
#include "engine/state/state_entries.h"
#include "engine/testing/state_samples.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

using testing::parse_json;

TEST(ModuleViewForm, ReadsWithDefaultsAndBringsToValidValues) {
  ModuleView card = read_module_view(R"({"view":"Card"})").value();
  EXPECT_EQ(valid_module_view(card, ModuleKind::People).view, "Card");
  EXPECT_EQ(card.reading_pane, model::ReadingPanePos::Right);
  EXPECT_TRUE(card.lined_up);
  EXPECT_EQ(valid_module_view(read_module_view("[]").value(), ModuleKind::Notes).view, "Icon");

  struct Case {
    std::string_view view, arrange;
    ModuleKind module;
    std::string_view valid_view;
    std::optional<std::string_view> valid_arrange;
  };
  for (const Case& c : {
           Case{"to-do list", "Start Date", ModuleKind::Tasks, "To-Do List", "startDate"},
           Case{"todolist", "priority", ModuleKind::Tasks, "To-Do List", "importance"},
           Case{"People", "company", ModuleKind::Tasks, "To-Do List", std::nullopt},
           Case{"phone", "COMPANY", ModuleKind::People, "Phone", "company"},
           Case{"Icon", "categories", ModuleKind::Notes, "Icon", std::nullopt},
       }) {
    ModuleView s;
    s.view = c.view;
    s.arrange = std::string(c.arrange);
    s.preview_lines = 200;
    const ModuleView v = valid_module_view(s, c.module);
    EXPECT_EQ(v.view, c.valid_view);
    EXPECT_EQ(v.arrange,
              c.valid_arrange ? std::optional<std::string>(*c.valid_arrange) : std::nullopt);
    EXPECT_EQ(v.preview_lines, 3);
  }

  for (std::string_view bad :
       {R"({"previewLines":300})", R"({"iconMode":"Large"})", R"({"iconMode":{"small":true}})",
        R"({"view":null})", R"(["a",null,0,"Off","list",true,1])"}) {
    EXPECT_FALSE(read_module_view(bad).has_value()) << bad;
  }
  EXPECT_EQ(read_module_view(R"({"iconMode":{"small":null}})")->icon_mode, IconMode::Small);
  EXPECT_EQ(read_notes_view_state(parse_json("{}")).value(), NotesViewState{});
  EXPECT_EQ(write_notes_view_state(NotesViewState{IconMode::List, true}),
            parse_json(R"({"iconMode":"list","linedUp":true})"));
  const SavedModuleView saved = read_saved_views(R"([{"name":"a"}])").value().at(0);
  EXPECT_TRUE(saved.groups);
  EXPECT_FALSE(saved.reverse);
}

TEST(ModuleViewForm, GeneratedValuesRoundTripToTheSameBytes) {
  testing::Sampler s(9);
  for (int i = 0; i < 200; ++i) {
    std::vector<SavedModuleView> views(s.pick(3));
    for (SavedModuleView& v : views) {
      v.name = s.text();
      v.state.view = s.text();
      if (s.flag()) v.state.arrange = s.text();
      v.state.preview_lines = s.number<uint8_t>();
      v.state.icon_mode = s.choice<IconMode>(3);
      v.reverse = s.flag();
    }
    const std::string text = write_saved_views(views);
    EXPECT_EQ(read_saved_views(text).value(), views);
    EXPECT_EQ(write_saved_views(read_saved_views(text).value()), text);
  }
}

TEST(ModuleViewState, StoredPerFolderAndSavedUnderNames) {
  Session session(model::create_default_mailbox("Test"));
  const uint64_t folder = 40;
  EXPECT_EQ(module_view_state(session, folder, ModuleKind::Tasks).view, "To-Do List");
  ModuleView phone = default_module_view(ModuleKind::People);
  phone.view = "Phone";
  store_module_view_state(session, folder, ModuleKind::People, phone);
  EXPECT_EQ(module_view_state(session, folder, ModuleKind::People), phone);
  store_module_view_state(session, folder, ModuleKind::People,
                          default_module_view(ModuleKind::People));
  EXPECT_EQ(session.view.collapsed_groups.count(folder), 0u);

  model::ViewSettings list;
  list.order = model::SortOrder::Ascending;
  struct Case {
    std::string_view name, error;
  };
  for (const Case& c : {
           Case{" Phone ", "a view named \"Phone\" already exists"},
           Case{"business-card", "a view named \"business-card\" already exists"},
           Case{"  ", "the view needs a name"},
           Case{"a\tb", "view names are at most 64 printable characters"},
           Case{std::string_view("x\x01"), "view names are at most 64 printable characters"},
       }) {
    auto saved = save_module_view_as(session, folder, ModuleKind::People, c.name, list);
    EXPECT_EQ(saved ? std::string() : saved.error(), c.error) << c.name;
  }
  const std::string long_name(65, 'n');
  EXPECT_FALSE(save_module_view_as(session, folder, ModuleKind::People, long_name, list));

  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(save_module_view_as(session, folder, ModuleKind::People,
                                    "View " + std::to_string(i), list));
  }
  EXPECT_EQ(save_module_view_as(session, folder, ModuleKind::People, "one more", list).error(),
            "a folder keeps at most 50 saved views");
  ASSERT_TRUE(save_module_view_as(session, folder, ModuleKind::People, "VIEW 0", list));
  const auto views = load_saved_module_views(session, folder);
  ASSERT_EQ(views.size(), 50u);
  EXPECT_EQ(views.back().name, "VIEW 0");
  EXPECT_TRUE(views.back().reverse);
  EXPECT_TRUE(views.back().groups);

  std::vector<SavedModuleView> sixty(60);
  store_saved_module_views(session, folder, sixty);
  EXPECT_EQ(load_saved_module_views(session, folder).size(), 50u);
}

TEST(SavedMailViews, LoadingCleansNamesAndDropsReservedAndRepeatedOnes) {
  const std::string settings =
      R"(["Single", "From", "Ascending", false, true, 2, "Unread", false, true, "Bottom"])";
  auto read = view_settings_from_value(parse_json(settings)).value();
  EXPECT_EQ(read.arrange_by, model::ArrangeBy::From);
  EXPECT_EQ(read.reading_pane, model::ReadingPanePos::Bottom);
  EXPECT_FALSE(view_settings_from_value(parse_json(R"(["Single"])")).has_value());
  EXPECT_EQ(view_settings_from_value(parse_json(R"({"layout": "Compact"})")).error(),
            "missing field `arrange_by`");
  EXPECT_EQ(saved_mail_view_from_value(parse_json("[]")).value(), SavedMailView{});

  base::JsonArray list;
  for (std::string_view name : {"Work", " work ", "WORK", "preview", " Compact ", "", "Home"})
    list.push_back(base::JsonObject{{"name", name}});
  list.push_back(base::JsonObject{{"name", 5}});
  for (int i = 0; i < 60; ++i) list.push_back(base::JsonObject{{"name", "v" + std::to_string(i)}});
  const base::JsonValue prefs = base::JsonObject{{"view.savedViews", list}, {"other", 1}};
  const auto views = saved_mail_views_of(prefs);
  ASSERT_EQ(views.size(), 50u);
  EXPECT_EQ(views[0].name, "Work");
  EXPECT_EQ(views[1].name, "Home");
  EXPECT_EQ(views[2].name, "v0");

  const base::JsonValue back = with_saved_mail_views(prefs, views);
  EXPECT_EQ(saved_mail_views_of(back), views);
  EXPECT_EQ(*back.find("other"), *prefs.find("other"));
  EXPECT_EQ(with_saved_mail_views(prefs, {}).find("view.savedViews"), nullptr);

  Session session(model::create_default_mailbox("Test"));
  EXPECT_TRUE(load_saved_mail_views(session).empty());
  session.hooks.option_lookup = [](const Session&, std::string_view key) {
    return key == "state.uiPrefs" ? std::optional<base::JsonValue>(
                                        parse_json(R"({"view.savedViews":[{"name":"Mine"}]})"))
                                  : std::nullopt;
  };
  ASSERT_EQ(load_saved_mail_views(session).size(), 1u);
  EXPECT_EQ(load_saved_mail_views(session)[0].name, "Mine");
}

TEST(SavedMailViews, GeneratedViewsRoundTripToTheSameBytes) {
  testing::Sampler s(23);
  for (int i = 0; i < 200; ++i) {
    SavedMailView v;
    v.name = s.text();
    if (s.flag()) v.folder = s.number<uint64_t>();
    v.settings.layout = s.choice<model::ViewLayout>(3);
    v.settings.arrange_by = s.choice<model::ArrangeBy>(13);
    v.settings.preview_lines = s.number<uint8_t>();
    v.settings.reading_pane = s.choice<model::ReadingPanePos>(3);
    v.view.columns = s.texts();
    v.view.name = s.text();
    const std::string text = base::to_json(write_saved_view(v)).value();
    const SavedMailView back = saved_mail_view_from_value(parse_json(text)).value();
    EXPECT_EQ(back, v);
    EXPECT_EQ(base::to_json(write_saved_view(back)).value(), text);

    NotesViewState notes{s.choice<IconMode>(3), s.flag()};
    EXPECT_EQ(read_notes_view_state(write_notes_view_state(notes)).value(), notes);
  }
}

}  // namespace
}  // namespace qm::engine
