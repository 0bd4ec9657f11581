#include "engine/state/calendar_props.h"

#include <gtest/gtest.h>

#include "engine/testing/state_samples.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

using testing::parse_json;

TEST(CalendarViewForm, ReadsWithDefaultsAndWritesEveryMember) {
  EXPECT_EQ(calendar_view_state_from_value(parse_json("{}")).value(), CalendarViewState{});
  EXPECT_EQ(calendar_view_state_from_value(parse_json("[]")).value(), CalendarViewState{});
  auto two = calendar_view_state_from_value(parse_json(R"(["week", "2024-03-01"])")).value();
  EXPECT_EQ(two.mode, CalendarMode::Week);
  EXPECT_EQ(two.date, "2024-03-01");
  EXPECT_EQ(calendar_view_state_from_value(parse_json(R"({"mode":{"schedule":null}})"))->mode,
            CalendarMode::Schedule);
  EXPECT_EQ(calendar_view_state_from_value(parse_json(R"({"days":0,"timeScale":7})"))->days, 0);
  for (std::string_view bad : {R"({"mode":"Week"})", R"({"days":256})", R"({"days":-1})",
                               R"({"days":1.5})", R"({"readingPane":"right"})", "null"}) {
    EXPECT_FALSE(calendar_view_state_from_value(parse_json(bad)).has_value()) << bad;
  }
  EXPECT_EQ(calendar_view_state_from_text(R"({"mode":"day","mode":"week"})").error(),
            "duplicate field `mode` at line 1 column 20");
  std::string text;
  write_calendar_view_state_fields(CalendarViewState{}, text);
  EXPECT_EQ(text, R"({"mode":"month","date":"","days":1,"timeScale":30,"workingHours":false,)"
                  R"("overlay":false,"dailyTaskList":"normal","current":"calendar","sort":"start",)"
                  R"("ascending":true,"readingPane":"Off","tighterSpacing":false})");
  EXPECT_FALSE(named_view_from_value(parse_json(R"(["a"])")).has_value());
  EXPECT_EQ(named_view_from_value(parse_json(R"({"name":"a","view":{}})"))->view,
            CalendarViewState{});
}

TEST(CalendarViewForm, GeneratedNamedViewsRoundTripToTheSameBytes) {
  testing::Sampler s(31);
  for (int i = 0; i < 200; ++i) {
    NamedView v;
    v.name = s.text();
    v.view.mode = s.choice<CalendarMode>(5);
    v.view.date = s.text();
    v.view.days = s.number<uint8_t>();
    v.view.time_scale = s.number<uint8_t>();
    v.view.daily_task_list = s.choice<DailyTaskList>(3);
    v.view.current = s.choice<model::CalendarCurrentView>(4);
    v.view.sort = s.choice<model::CalendarColumn>(7);
    v.view.ascending = s.flag();
    v.view.reading_pane = s.choice<model::ReadingPanePos>(3);
    const base::JsonValue written = named_view_to_value(v);
    const NamedView back = named_view_from_value(written).value();
    EXPECT_EQ(back, v);
    EXPECT_EQ(named_view_to_value(back), written);
  }
}

TEST(CalendarPropsForm, FolderTextsReadAsTheirPropertiesOrTheDefaults) {
  const std::string prefix(kCalendarPropsPrefix);
  EXPECT_EQ(calendar_props_of_folder(std::nullopt), CalendarProps{});
  EXPECT_EQ(calendar_props_of_folder(prefix + "{}"), CalendarProps{});
  EXPECT_EQ(calendar_props_of_folder(prefix + R"({"color":"Teal","x":[1]})").color, "Teal");
  EXPECT_EQ(calendar_props_of_folder(prefix + R"({"color":"Teal","view":{"mode":"Month"}})"),
            CalendarProps{});

  // A JSON part of exactly the limit is read; one byte more is not.
  std::string padded = R"({"color":"Teal","pad":")";
  padded += std::string(kMaxCalendarPropsJson - padded.size() - 2, 'p') + "\"}";
  ASSERT_EQ(padded.size(), kMaxCalendarPropsJson);
  EXPECT_EQ(calendar_props_of_folder(prefix + padded).color, "Teal");
  padded.insert(padded.size() - 2, "p");
  EXPECT_EQ(calendar_props_of_folder(prefix + padded), CalendarProps{});

  const CalendarProps legacy = calendar_props_of_folder(" internet: webcal://example.com/c.ics ");
  EXPECT_EQ(legacy, CalendarProps{});  // the prefix must start the text
  const CalendarProps old = calendar_props_of_folder("internet: webcal://example.com/c.ics ");
  EXPECT_EQ(old.source, CalendarSource::Internet);
  EXPECT_TRUE(old.read_only);
  ASSERT_TRUE(old.subscription.has_value());
  EXPECT_EQ(old.subscription->url, "http://example.com/c.ics");
  EXPECT_EQ(old.subscription->refresh_min, 60u);

  // Bytes that are not UTF-8 are replaced, so the address reads back as it was stored.
  const CalendarProps bytes = calendar_props_of_folder("internet:https://example.com/#\xff");
  ASSERT_TRUE(bytes.subscription.has_value());
  EXPECT_EQ(bytes.subscription->url, "https://example.com/#\xEF\xBF\xBD");
  EXPECT_EQ(calendar_props_of_folder(calendar_folder_text(bytes, nullptr)), bytes);

  std::string notice;
  const CalendarProps refused = calendar_props_of_folder("internet:file:///etc/passwd", &notice);
  EXPECT_FALSE(refused.subscription.has_value());
  EXPECT_EQ(refused.source, CalendarSource::Internet);
  EXPECT_NE(notice.find("file:///etc/passwd"), std::string::npos) << notice;
}

TEST(CalendarPropsForm, WritesOnlyWhatIsSetAndRoundTrips) {
  CalendarProps read_only;
  read_only.read_only = true;
  EXPECT_EQ(calendar_folder_text(read_only, nullptr),
            std::string(kCalendarPropsPrefix) + R"({"source":"local","readOnly":true})");
  EXPECT_EQ(calendar_folder_text(CalendarProps{}, nullptr), std::nullopt);
  CalendarProps subscribed;
  subscribed.subscription.emplace();
  EXPECT_EQ(calendar_props_to_text(subscribed),
            R"({"source":"local","readOnly":false,"subscription":{"url":"","refreshMin":0,)"
            R"("lastFetch":null,"lastUpdate":null,"lastError":null,"etag":null,)"
            R"("lastModified":null}})");

  testing::Sampler s(13);
  for (int i = 0; i < 200; ++i) {
    CalendarProps p;
    if (s.flag()) p.color = s.text();
    p.source = s.choice<CalendarSource>(3);
    if (s.flag()) {
      p.subscription.emplace();
      p.subscription->url = s.text();
      p.subscription->refresh_min = s.number<uint32_t>();
      if (s.flag()) p.subscription->last_fetch = s.number<int64_t>();
      if (s.flag()) p.subscription->etag = s.text();
    }
    if (s.flag()) {
      p.view.emplace();
      p.view->date = s.text();
      p.view->days = s.number<uint8_t>();
    }
    p.view_seq = s.flag() ? 0 : s.number<uint64_t>();
    if (s.flag())
      p.time_zones = CalendarTimeZones{s.text(), s.text(), s.flag(), s.text(), s.text()};
    const std::string text = calendar_props_to_text(p);
    EXPECT_EQ(calendar_props_from_text(text).value(), p) << text;
    EXPECT_EQ(calendar_props_to_text(calendar_props_from_text(text).value()), text);
  }
}

TEST(CalendarPropsStore, NamedViewsKeptBesideThePropertiesInKeyOrder) {
  model::Mailbox data = model::create_default_mailbox("Test");
  model::FolderId calendar = 0;
  for (auto it = data.folders.begin(); it != data.folders.end(); ++it) {
    if (it->kind == model::FolderKind::Calendar) calendar = it.key();
  }
  ASSERT_NE(calendar, 0u);
  CalendarProps props;
  props.color = "Teal";
  props.read_only = true;
  EXPECT_EQ(store_calendar_props(data, calendar, props), true);
  EXPECT_EQ(store_calendar_props(data, calendar, props), false);

  std::vector<NamedView> views(2);
  views[0].name = "Week";
  views[1].name = "Month";
  EXPECT_EQ(store_named_views(data, calendar, views), true);
  const std::string& text = *model::folder_by_id(data, calendar)->remote_name;
  EXPECT_TRUE(
      text.starts_with(std::string(kCalendarPropsPrefix) +
                       R"({"color":"Teal","namedViews":[{"name":"Week","view":{"ascending")"))
      << text;
  EXPECT_EQ(named_views_of_folder(data, calendar), views);
  EXPECT_EQ(calendar_props_of_folder(text), props);

  // Changing the properties keeps the named views.
  props.color.reset();
  EXPECT_EQ(store_calendar_props(data, calendar, props), true);
  EXPECT_EQ(named_views_of_folder(data, calendar).size(), 2u);

  // Blank names are skipped; at most 50 are read.
  std::vector<NamedView> many(60);
  for (size_t i = 0; i < many.size(); ++i) many[i].name = i == 0 ? "   " : "v" + std::to_string(i);
  ASSERT_TRUE(store_named_views(data, calendar, many));
  const auto kept = named_views_of_folder(data, calendar);
  EXPECT_EQ(kept.size(), 49u);
  EXPECT_EQ(kept.front().name, "v1");

  // A text that would not read back is refused and the old one stays.
  const std::string before = *model::folder_by_id(data, calendar)->remote_name;
  CalendarProps huge;
  huge.time_zones.emplace();
  huge.time_zones->label = std::string(70000, 'z');
  auto refused = store_calendar_props(data, calendar, huge);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().find("at most 65536"), std::string::npos) << refused.error();
  EXPECT_EQ(*model::folder_by_id(data, calendar)->remote_name, before);

  // Rewriting an older folder text with an address that is refused drops it with a notice.
  model::Folder legacy = *model::folder_by_id(data, calendar);
  legacy.remote_name = "internet:javascript:alert(1)";
  data.folders.put(calendar, legacy);
  std::string notice;
  ASSERT_TRUE(store_named_views(data, calendar, views, &notice));
  EXPECT_FALSE(notice.empty());
  const CalendarProps rewritten =
      calendar_props_of_folder(model::folder_by_id(data, calendar)->remote_name);
  EXPECT_EQ(rewritten.source, CalendarSource::Internet);
  EXPECT_FALSE(rewritten.subscription.has_value());

  // Default properties without named views leave no text.
  ASSERT_TRUE(store_named_views(data, calendar, {}));
  ASSERT_TRUE(store_calendar_props(data, calendar, CalendarProps{}));
  EXPECT_FALSE(model::folder_by_id(data, calendar)->remote_name.has_value());
}

}  // namespace
}  // namespace qm::engine
