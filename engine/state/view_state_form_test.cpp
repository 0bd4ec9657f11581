#include "engine/state/view_state_form.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "engine/state/state_entries.h"
#include "engine/testing/state_samples.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

std::string error_of(std::string_view text) {
  auto state = read_view_state(testing::parse_json(text));
  return state ? std::string() : state.error();
}

TEST(ViewStateForm, MissingMembersTakeTheirDefaults) {
  EXPECT_EQ(read_view_state(testing::parse_json("{}")), ViewState{});
  EXPECT_EQ(read_view_state(testing::parse_json("[]")), ViewState{});

  auto three = read_view_state(testing::parse_json(R"(["Calendar", "Off", false])"));
  ASSERT_TRUE(three.has_value()) << three.error();
  ViewState expected;
  expected.module = Module::Calendar;
  expected.folder_pane = FolderPaneState::Off;
  expected.favorites_visible = false;
  EXPECT_EQ(*three, expected);

  auto object =
      read_view_state(testing::parse_json(R"({"module": {"Tasks": null}, "pinned_app": null,
      "search_scope": "allItems", "collapsed_groups": {"10": ["a"], "9": []}, "other": [1]})"));
  ASSERT_TRUE(object.has_value()) << object.error();
  EXPECT_EQ(object->module, Module::Tasks);
  EXPECT_EQ(object->search_scope, SearchScope::AllItems);
  EXPECT_FALSE(object->pinned_app.has_value());
  EXPECT_EQ(object->collapsed_groups.size(), 2u);
}

TEST(ViewStateForm, RefusalsNameWhatWasExpected) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"null", "invalid type: null, expected struct ViewState"},
      {"5", "invalid type: integer `5`, expected struct ViewState"},
      {R"({"zoom": 70000})", "invalid value: integer `70000`, expected u16"},
      {R"({"zoom": 1.5})", "invalid type: floating point `1.5`, expected u16"},
      {R"({"module": {"Tasks": 1}})", "invalid type: integer `1`, expected unit"},
      {R"({"module": "tasks"})",
       "unknown variant `tasks`, expected one of `Mail`, `Calendar`, `People`, `Tasks`, "
       "`Notes`, `Folders`, `Shortcuts`"},
      {R"({"favorites_visible": null})", "invalid type: null, expected a boolean"},
      {R"({"collapsed_groups": {"x1": []}})", ""},
  };
  for (const Case& c : cases) {
    if (c.error.empty()) {
      EXPECT_NE(error_of(c.text), "") << c.text;
    } else {
      EXPECT_EQ(error_of(c.text), c.error) << c.text;
    }
  }
  base::JsonArray long_array(23, base::JsonValue(true));
  EXPECT_FALSE(read_view_state(base::JsonValue(long_array)).has_value());
  EXPECT_FALSE(
      read_view_state(testing::parse_json(R"({"module": {"Tasks": null, "Notes": null}})")));
}

TEST(ViewStateForm, WritesEveryMemberInKeyOrderWithTheTagEscaped) {
  ViewState state;
  state.collapsed_groups[42] = {"Today", std::string(kMailViewTag) + "{}"};
  auto value = write_view_state(state);
  ASSERT_TRUE(value.has_value());
  ASSERT_EQ(value->as_object()->size(), 22u);
  EXPECT_EQ(value->as_object()->begin()->first, "auto_send_receive_minutes");
  const std::string text = base::to_json(*value).value();
  EXPECT_NE(text.find(R"("42":["Today","\u0001mail.view={}"])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("pinned_app":null)"), std::string::npos);
  EXPECT_EQ(read_view_state(*value), state);

  ViewState live = state;
  live.search = "budget";
  live.minimized = true;
  EXPECT_EQ(read_view_state(write_view_state_for_settings(live).value()), state);
}

TEST(ViewStateForm, GeneratedStatesRoundTripToTheSameBytes) {
  testing::Sampler s(7);
  for (int i = 0; i < 300; ++i) {
    ViewState state;
    state.module = s.choice<Module>(7);
    state.folder_pane = s.choice<FolderPaneState>(3);
    state.favorites_visible = s.flag();
    state.reading_pane = s.choice<model::ReadingPanePos>(3);
    state.zoom = s.number<uint16_t>();
    state.search = s.text();
    state.search_scope = s.choice<SearchScope>(5);
    for (uint64_t n = s.pick(3); n > 0; --n)
      state.collapsed_groups[s.number<uint64_t>()] = s.texts();
    state.quick_access = s.texts();
    if (s.flag()) state.pinned_app = s.choice<Module>(7);
    state.auto_send_receive_minutes = s.number<uint32_t>();
    state.send_immediately = s.flag();

    const std::string first = base::to_json(write_view_state(state).value()).value();
    auto back = read_view_state(base::read_json(first).value());
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, state);
    EXPECT_EQ(base::to_json(write_view_state(*back).value()).value(), first);
  }
}

TEST(ViewStateForm, LoadRepairsOutOfRangeValuesAndStaleEntries) {
  const model::Mailbox data = model::create_default_mailbox("Test");
  const uint64_t inbox = data.folders.begin().key();
  std::vector<CommandSpec> registry(2);
  registry[0].id = "app.undo";
  registry[1].id = "sendReceive.all";

  ViewState state;
  state.module = Module::Notes;
  state.search = "x";
  state.minimized = true;
  state.work_offline = true;
  state.auto_send_receive_minutes = 1441;
  state.quick_access = {"app.undo", "app.undo", "no.such.command", "app.undo"};
  state.collapsed_groups[inbox] = std::vector<std::string>(64, "g");
  state.collapsed_groups[999999] = {"gone"};
  ViewState over_cap = state;
  over_cap.collapsed_groups[inbox].push_back("g65");

  struct ZoomCase {
    uint16_t stored, loaded;
  };
  for (ZoomCase z : {ZoomCase{0, 0}, {9, 100}, {10, 10}, {500, 500}, {501, 100}}) {
    ViewState s = state;
    s.zoom = z.stored;
    normalise_loaded_view_state(s, registry, data);
    EXPECT_EQ(s.zoom, z.loaded) << z.stored;
  }

  normalise_loaded_view_state(state, registry, data);
  EXPECT_EQ(state.module, Module::Mail);
  EXPECT_EQ(state.search, "");
  EXPECT_FALSE(state.minimized);
  EXPECT_FALSE(state.work_offline);
  EXPECT_EQ(state.auto_send_receive_minutes, 30u);
  EXPECT_EQ(state.quick_access, std::vector<std::string>{"app.undo"});
  EXPECT_EQ(state.collapsed_groups.size(), 1u);
  EXPECT_EQ(state.collapsed_groups[inbox].size(), 64u);

  normalise_loaded_view_state(over_cap, registry, data);
  EXPECT_TRUE(over_cap.collapsed_groups.empty());
}

TEST(ViewStateForm, AListOverTheCapIsCutWhenWrittenSoItsEntriesSurviveTheLoad) {
  const model::Mailbox data = model::create_default_mailbox("Test");
  const uint64_t inbox = data.folders.begin().key();
  ViewState state;
  std::vector<std::string>& list = state.collapsed_groups[inbox];
  list.push_back(std::string(kMailViewTag) + "{}");
  for (int i = 0; i < 70; ++i) list.push_back("group " + std::to_string(i));
  list.push_back(std::string(kMailPinnedTag) + "[1]");

  auto loaded = read_view_state(write_view_state(state).value()).value();
  normalise_loaded_view_state(loaded, {}, data);
  ASSERT_EQ(loaded.collapsed_groups.count(inbox), 1u);
  EXPECT_EQ(loaded.collapsed_groups[inbox].size(), 64u);
  EXPECT_EQ(tagged_entry(loaded, inbox, kMailViewTag), "{}");
  EXPECT_EQ(tagged_entry(loaded, inbox, kMailPinnedTag), "[1]");
  EXPECT_EQ(loaded.collapsed_groups[inbox][1], "group 8");  // the oldest labels went
}

TEST(StateEntries, SettingATagReplacesItsEntriesAndDropsAnEmptyList) {
  ViewState state;
  EXPECT_FALSE(set_tagged_entry(state, 5, kMailViewTag, std::nullopt));
  EXPECT_TRUE(state.collapsed_groups.empty());

  state.collapsed_groups[5] = {std::string(kMailViewTag) + "old", "Today",
                               std::string(kMailViewTag) + "second"};
  EXPECT_EQ(tagged_entry(state, 5, kMailViewTag), "old");
  EXPECT_TRUE(set_tagged_entry(state, 5, kMailViewTag, "new"));
  EXPECT_EQ(state.collapsed_groups[5],
            (std::vector<std::string>{"Today", std::string(kMailViewTag) + "new"}));
  EXPECT_FALSE(set_tagged_entry(state, 5, kMailViewTag, "new"));
  EXPECT_EQ(tagged_entry(state, 5, kMailPinnedTag), std::nullopt);

  state.collapsed_groups[6] = {std::string(kModuleStateTag) + "{}"};
  EXPECT_TRUE(set_tagged_entry(state, 6, kModuleStateTag, std::nullopt));
  EXPECT_EQ(state.collapsed_groups.count(6), 0u);

  // A full list makes room by dropping its oldest group label.
  state.collapsed_groups[7] = std::vector<std::string>(64, "label");
  state.collapsed_groups[7][0] = "first";
  EXPECT_TRUE(set_tagged_entry(state, 7, kMailPinnedTag, "[3]"));
  EXPECT_EQ(state.collapsed_groups[7].size(), 64u);
  EXPECT_EQ(state.collapsed_groups[7].front(), "label");
  EXPECT_EQ(tagged_entry(state, 7, kMailPinnedTag), "[3]");
}

}  // namespace
}  // namespace qm::engine
