#include "engine/state/mail_view.h"

#include <gtest/gtest.h>

#include "engine/session.h"
#include "engine/state/mail_columns.h"
#include "engine/state/state_entries.h"
#include "engine/testing/state_samples.h"
#include "model/default_data_set.h"

namespace qm::engine {
namespace {

MailView read(std::string_view text) {
  auto view = read_mail_view(text);
  EXPECT_TRUE(view.has_value()) << text << ": " << view.error();
  return view.value_or(MailView{});
}

std::vector<std::string> defaults() {
  return {default_mail_columns().begin(), default_mail_columns().end()};
}

TEST(MailColumns, FoundByIdOrLabelIgnoringCase) {
  EXPECT_EQ(find_column(" Flag Status ")->id, "flagStatus");
  EXPECT_EQ(find_column("FLAGSTATUS")->id, "flagStatus");
  EXPECT_EQ(find_column("start date")->id, "flagStart");
  EXPECT_EQ(find_column("nothing"), nullptr);
  EXPECT_EQ(mail_columns().size(), 18u);
}

TEST(MailViewForm, ReadingRulesAndRefusals) {
  EXPECT_EQ(read("{}"), MailView{});
  EXPECT_EQ(read("[]"), MailView{});
  EXPECT_EQ(read(R"({"widths": {"size": 10, "size": 20}})").widths.at("size"), 20);
  EXPECT_EQ(read(R"({"formats": {"size": ["a", "b"]}, "rules": [], "x": 1})").formats.at("size"),
            (ColumnFormat{"a", "b", ""}));
  EXPECT_EQ(read(R"({"rules": []})").rules, std::vector<FormatRule>());
  struct Case {
    std::string_view text, error;
  };
  for (const Case& c : {
           Case{R"({"widths": {"size": 70000}})",
                "invalid value: integer `70000`, expected u16 at line 1 column 25"},
           Case{R"({"widths": {"size": -3}})",
                "invalid value: integer `-3`, expected u16 at line 1 column 22"},
           Case{R"({"widths": {"size": null}})",
                "invalid type: null, expected u16 at line 1 column 24"},
           Case{R"({"name": "a", "name": "b"})", "duplicate field `name` at line 1 column 20"},
           Case{R"({"formats": {"size": {"label": null}}})",
                "invalid type: null, expected a string at line 1 column 35"},
           Case{"[[],{},{},null,null,\"\",1]", "trailing characters at line 1 column 24"},
           Case{"5", "invalid type: integer `5`, expected struct MailView at line 1 column 1"},
       }) {
    auto view = read_mail_view(c.text);
    EXPECT_EQ(view ? std::string() : view.error(), c.error) << c.text;
  }
}

TEST(MailViewNormalise, ColumnsWidthsFormatsRulesFilterAndName) {
  MailView v = read(R"({"columns": ["From", "Subject", "received", " subject ", "nope"]})");
  EXPECT_EQ(normalise_mail_view(v).columns,
            (std::vector<std::string>{"from", "subject", "received"}));

  MailView many;
  for (const ColumnDef& c : mail_columns()) many.columns.emplace_back(c.label);
  for (int i = 0; i < 12; ++i) many.columns.push_back("x");
  EXPECT_EQ(normalise_mail_view(many).columns.size(), 18u);
  MailView thirty;
  for (int i = 0; i < 30; ++i) thirty.columns.emplace_back(mail_columns()[i % 18].id);
  EXPECT_EQ(normalise_mail_view(thirty).columns.size(), 18u);

  MailView same;
  same.columns = defaults();
  EXPECT_TRUE(normalise_mail_view(same).columns.empty());
  std::swap(same.columns[0], same.columns[1]);
  EXPECT_EQ(normalise_mail_view(same).columns.size(), 11u);

  MailView widths = read(R"({"widths": {"size": 5, "from": 0, "Subject": 5000, "cc": 1200,
      "SIZE": 300, "none": 50}})");
  EXPECT_EQ(normalise_mail_view(widths).widths,
            (std::map<std::string, uint16_t>{
                {"cc", 1200}, {"from", 16}, {"size", 16}, {"subject", 1200}}));

  MailView formats = read(R"({"formats": {"size": {"format": "Bytes", "align": "middle"},
      "received": {"align": "right"}, "from": {"label": " \u0001Sender ", "format": "address"}}})");
  EXPECT_EQ(normalise_mail_view(formats).formats,
            (std::map<std::string, ColumnFormat>{{"from", {"Sender", "address", ""}},
                                                 {"received", {"", "", "right"}}}));

  MailView rules = read(R"({"rules": [{"kind": "other"}, {"kind": "unread"}], "filter": {},
      "name": "   "})");
  const MailView n = normalise_mail_view(rules);
  ASSERT_TRUE(n.rules.has_value());
  EXPECT_EQ(n.rules->size(), 1u);
  EXPECT_FALSE(n.filter.has_value());
  EXPECT_EQ(n.name, "");
  MailView long_name;
  long_name.name = std::string(70, 'v');
  EXPECT_EQ(normalise_mail_view(long_name).name.size(), 64u);
}

TEST(MailViewForm, GeneratedViewsRoundTripToTheSameBytes) {
  testing::Sampler s(3);
  for (int i = 0; i < 200; ++i) {
    MailView v;
    v.columns = s.texts();
    for (const std::string& key : s.texts()) v.widths[key] = s.number<uint16_t>();
    for (const std::string& key : s.texts()) v.formats[key] = {s.text(), s.text(), s.text()};
    if (s.flag()) {
      FormatRule rule;
      rule.name = s.text();
      v.rules = std::vector<FormatRule>(s.pick(3), rule);
    }
    if (s.flag()) {
      v.filter.emplace();
      v.filter->category = s.text();
    }
    v.name = s.text();
    const std::string text = write_mail_view(v).value();
    EXPECT_EQ(read(text), v);
    EXPECT_EQ(write_mail_view(read(text)).value(), text);
    const MailView n = normalise_mail_view(v);
    EXPECT_EQ(normalise_mail_view(n), n);
  }
}

TEST(MailViewOfFolder, ReadsTheFirstEntryAndStoresOneNormalisedEntry) {
  Session session(model::create_default_mailbox("Test"));
  const uint64_t folder = 77;
  EXPECT_EQ(mail_view_of_folder(session, folder), MailView{});

  session.view.collapsed_groups[folder] = {"Today", std::string(kMailViewTag) + "{broken",
                                           std::string(kMailViewTag) + R"({"name":"second"})"};
  EXPECT_EQ(mail_view_of_folder(session, folder), MailView{});

  MailView v;
  v.columns = {"Size", "size"};
  save_mail_view(session, folder, v);
  EXPECT_EQ(session.view.collapsed_groups[folder],
            (std::vector<std::string>{
                "Today", std::string(kMailViewTag) +
                             R"({"columns":["size"],"widths":{},"formats":{},"rules":null,)"
                             R"("filter":null,"name":""})"}));
  EXPECT_EQ(mail_view_of_folder(session, folder).columns, std::vector<std::string>{"size"});

  MailView default_columns;
  default_columns.columns = defaults();
  save_mail_view(session, folder, default_columns);
  EXPECT_EQ(session.view.collapsed_groups[folder], std::vector<std::string>{"Today"});
  session.view.collapsed_groups[folder].clear();
  save_mail_view(session, folder, v);
  save_mail_view(session, folder, MailView{});
  EXPECT_EQ(session.view.collapsed_groups.count(folder), 0u);
}

}  // namespace
}  // namespace qm::engine
