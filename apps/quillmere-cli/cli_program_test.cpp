// The program as a user meets it: arguments in, text out, an exit code.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/quillmere-cli/testing/cli_run.h"
#include "base/json_value_reader.h"
#include "base/testing/scratch_folder.h"
#include "engine/session.h"

namespace qm::cli {
namespace {

using base::testing::ScratchFolder;
using testing::run_cli;

std::string golden(std::string_view name) {
  return testing::read_all(std::filesystem::path(QM_TESTDATA_DIR) / "cli" / name);
}

TEST(CliProgram, HelpAndVersion) {
  ScratchFolder scratch;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--help"}, {"help", "run"}, {"show", "--limit", "5", "-h"}}) {
    const auto run = run_cli(args, scratch.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out, golden("help.txt"));
    EXPECT_EQ(run.err, "");
  }
  for (std::string_view flag : {"-V", "--version", "version"}) {
    const auto run = run_cli({std::string(flag)}, scratch.path());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_THAT(run.out,
                ::testing::MatchesRegex("quillmere-cli 0\\.1\\.1 \\(git ([0-9a-f]{10}|unknown), "
                                        "[0-9]{4}-[0-9]{2}-[0-9]{2}\\)\n"));
  }
}

TEST(CliProgram, UsageErrorsExitTwo) {
  ScratchFolder scratch;
  const auto run = run_cli({"frobnicate"}, scratch.path());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quillmere-cli: unknown command `frobnicate` (try --help)\n");
}

TEST(CliProgram, BrokenPipeEndsQuietly) {
  ScratchFolder scratch;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"commands"}, {"--help"}, {"parity", "--json"}}) {
    const auto run = run_cli(args, scratch.path(), /*closed_stdout=*/true);
    EXPECT_EQ(run.exit_code, 0) << args.front();
    EXPECT_EQ(run.err, "") << args.front();
  }
}

TEST(CliProgram, CommandsTableAgreesWithJson) {
  ScratchFolder scratch;
  const auto json = run_cli({"commands", "--json", "--filter", "NAV."}, scratch.path());
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const auto rows = base::read_json(json.out);
  ASSERT_TRUE(rows.has_value());
  ASSERT_FALSE(rows->as_array()->empty()) << "the filter is matched regardless of case";
  const auto text = run_cli({"commands", "--filter", "NAV."}, scratch.path());
  ASSERT_EQ(text.exit_code, 0);
  EXPECT_TRUE(text.out.starts_with("ID")) << text.out;
  EXPECT_TRUE(text.out.ends_with("\n" + std::to_string(rows->as_array()->size()) + " command(s)\n"))
      << text.out;
  for (const base::JsonValue& row : *rows->as_array()) {
    // Members in ascending key order, each row one of the table's lines.
    ASSERT_EQ(row.as_object()->size(), 6u);
    EXPECT_NE(text.out.find("\n" + *row.find("id")->as_string() + " "), std::string::npos);
  }
  const auto none = run_cli({"commands", "--filter", "no command has this"}, scratch.path());
  EXPECT_EQ(none.out, "ID  SHORTCUT  LOCATION  LABEL\n0 command(s)\n");
}

// One command whose row this program owns, as a table and as JSON.
TEST(CliProgram, CommandsGolden) {
  ScratchFolder scratch;
  const auto text = run_cli({"commands", "--filter", "openexport"}, scratch.path());
  const auto json = run_cli({"commands", "--filter", "openexport", "--json"}, scratch.path());
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(text.out + json.out, golden("commands_open_export.txt"));
}

TEST(CliProgram, ParityReportsTheCatalog) {
  ScratchFolder scratch;
  const auto run = run_cli({"parity"}, scratch.path());
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, ::testing::ContainsRegex(
                           "^Feature catalog parity: [0-9]+ of [0-9]+ mapped features implemented "
                           "\\([0-9.]+%\\); [0-9]+ catalog rows, [0-9]+ not applicable\\.\n\n"
                           "AREA        MAPPED  IMPLEMENTED  MISSING\ncalendar "));
  const auto json = run_cli({"parity", "--json"}, scratch.path());
  const auto report = base::read_json(json.out);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->find("by_area")->as_object()->size(), 9u);
}

TEST(CliProgram, LockedProfileFailsBeforeAnyOutput) {
  ScratchFolder scratch;
  auto holder = engine::Session::open(scratch / "profile");
  ASSERT_TRUE(holder.has_value());
  const auto run = run_cli({"show", "--profile", "profile"}, scratch.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("quillmere-cli: ")) << run.err;
  EXPECT_NE(run.err.find("store is locked by another process"), std::string::npos) << run.err;
}

TEST(CliProgram, MissingProfileIsCreatedOnlyToWrite) {
  ScratchFolder scratch;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", "--profile", "new"},
        {"run", "--profile", "new", "--query", "status"},
        {"export-mbox", "--profile", "new", "--folder", "Inbox", "out.mbox"}}) {
    const auto run = run_cli(args, scratch.path());
    EXPECT_EQ(run.exit_code, 1) << args.front();
    EXPECT_EQ(run.err, "quillmere-cli: the data folder `new` does not exist\n");
    EXPECT_FALSE(std::filesystem::exists(scratch / "new"));
  }
  base::testing::put_file(scratch / "a.eml", "Subject: hello\r\n\r\nbody\r\n");
  const auto run = run_cli({"import-eml", "--profile", "new", "a.eml"}, scratch.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(testing::without_log_lines(run.err), "quillmere-cli: creating the data folder `new`\n");
  EXPECT_EQ(run.out, "Imported 1 message(s) into Inbox.\n");
  EXPECT_TRUE(std::filesystem::exists(scratch / "new" / "mailbox.json"));
}

TEST(CliProgram, RunReportsEachCommandAndStopsAtAFailure) {
  ScratchFolder scratch;
  const auto run = run_cli({"run", "--query", "selection", "--cmd", "nav.inbox", "--cmd",
                            "no.suchCommand", "--cmd", "nav.inbox"},
                           scratch.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "quillmere-cli: `no.suchCommand` failed: unknown command `no.suchCommand`\n");
  const auto document = base::read_json(run.out);
  ASSERT_TRUE(document.has_value()) << run.out;
  const base::JsonArray& results = *document->find("results")->as_array();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].find("ok")->as_bool(), true);
  EXPECT_EQ(*results[1].find("error")->as_string(), "unknown command `no.suchCommand`");
  EXPECT_NE(document->find("query")->find("selection"), nullptr);
  EXPECT_TRUE(run.out.starts_with("{\n  \"query\": {")) << run.out;
}

// The sample mailbox is dated from its fixed moment, so its listing never changes.
TEST(CliProgram, ShowSampleGolden) {
  ScratchFolder scratch;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"show"}, "show_sample_inbox.txt"},
      {{"show", "--sample", "--folder", "inbox/projects", "--limit", "2"},
       "show_sample_projects.txt"},
  };
  for (const auto& [args, file] : cases) {
    const auto run = run_cli(args, scratch.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, golden(file)) << file;
  }
  const auto missing = run_cli({"show", "--folder", "Nowhere"}, scratch.path());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_TRUE(missing.err.starts_with("quillmere-cli: no folder named `Nowhere` (folders: "))
      << missing.err;
  const auto none = run_cli({"show", "--limit", "0"}, scratch.path());
  EXPECT_EQ(none.out.substr(none.out.find('\n') + 1), "… 29 more row(s)\n");
}

}  // namespace
}  // namespace qm::cli
