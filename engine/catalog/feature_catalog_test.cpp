#include "engine/catalog/feature_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/json_value_writer.h"
#include "engine/command_registry.h"

namespace qm::engine {
namespace {

std::string compact(const base::JsonValue& value) {
  return base::to_json(value).value();
}

TEST(FeatureCatalog, RowLines) {
  const std::string text =
      "# comment | a | b | c\r\n"
      "\n"
      "  Mail |  Home › New  | New Email |  mail.newEmail  \r\n"
      "Mail | Home | two bars only\n"
      "Mail | Home | empty fourth |  | note\n"
      "Compose | Insert | Thing | - | ## reason\n"
      "Read | Menu | Label | mail.reply | note | with a bar\n"
      "Notes | X | Y | -\n"
      "Tasks | last | row | tasks.new";
  const std::vector<CatalogRow> rows = catalog_rows(text);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (CatalogRow{"Mail", "Home › New", "New Email", "mail.newEmail", ""}));
  EXPECT_EQ(rows[1], (CatalogRow{"Compose", "Insert", "Thing", std::nullopt, "reason"}));
  EXPECT_EQ(rows[2], (CatalogRow{"Read", "Menu", "Label", "mail.reply", ""}));
  EXPECT_EQ(rows[3], (CatalogRow{"Notes", "X", "Y", std::nullopt, ""}));
  EXPECT_EQ(rows[4], (CatalogRow{"Tasks", "last", "row", "tasks.new", ""}));
}

std::vector<CommandSpec> registry_of(const std::vector<std::string_view>& ids) {
  std::vector<CommandSpec> specs;
  for (std::string_view id : ids) {
    CommandSpec spec;
    spec.id = id;
    specs.push_back(spec);
  }
  return sorted_registry(std::move(specs));
}

TEST(FeatureCatalog, ReportCountsAndRounding) {
  const std::string text =
      "Mail | a | one | mail.a\n"
      "mail | b | two | mail.b\n"
      "MAIL | c | three | mail.c\n"
      "Mail | d | again | mail.c\n"
      "Search | e | gone | - | online only\n";
  EXPECT_EQ(compact(parity_report(registry_of({"mail.a"}), text)),
            R"({"by_area":{"mail":{"implemented":1,"mapped":4,"missing":["mail.b","mail.c"]},)"
            R"("search":{"implemented":0,"mapped":0,"missing":[]}},"implemented_rows":1,)"
            R"("mapped_rows":4,"missing_ids":["mail.b","mail.c"],"not_applicable":1,)"
            R"("percent":25.0,"total_rows":5})");
  const std::pair<std::vector<std::string_view>, double> shares[] = {
      {{"mail.a"}, 33.3}, {{"mail.a", "mail.b"}, 66.7}, {{}, 0.0}};
  for (const auto& [ids, percent] : shares) {
    const std::string three = "Mail|a|one|mail.a\nMail|b|two|mail.b\nMail|c|three|mail.c\n";
    EXPECT_EQ(parity_report(registry_of(ids), three).find("percent")->as_f64(), percent);
  }
  EXPECT_EQ(parity_report(registry_of({}), "").find("percent")->as_f64(), 0.0);
}

TEST(FeatureCatalog, CompiledCatalogIsWellFormed) {
  const std::vector<CatalogRow> rows = catalog_rows(feature_catalog_text());
  ASSERT_GT(rows.size(), 1000u);
  const std::set<std::string_view> areas = {"Mail",  "Read",  "Compose", "Calendar", "People",
                                            "Tasks", "Notes", "Search",  "Context"};
  for (const CatalogRow& row : rows) {
    EXPECT_TRUE(areas.contains(row.area)) << row.label;
    EXPECT_FALSE(row.location.empty()) << row.label;
    EXPECT_FALSE(row.label.empty()) << row.location;
    // Locations and labels are words a user reads, never leftovers of definition markup.
    for (std::string_view field : {row.location, row.label}) {
      for (std::string_view markup : {"`", "\"", "→", "{", "}", "[", "]"}) {
        EXPECT_EQ(field.find(markup), std::string_view::npos) << field;
      }
    }
    if (row.command) {
      // A command id is "module.name": one dot, no blanks.
      EXPECT_EQ(std::count(row.command->begin(), row.command->end(), '.'), 1) << *row.command;
      EXPECT_EQ(row.command->find(' '), std::string_view::npos) << *row.command;
    } else {
      EXPECT_FALSE(row.note.empty()) << row.label;
    }
  }
}

}  // namespace
}  // namespace qm::engine
