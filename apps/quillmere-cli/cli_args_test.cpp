#include "apps/quillmere-cli/cli_args.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::cli {
namespace {

std::expected<CliCommand, std::string> parse(std::vector<std::string> args) {
  return parse_cli_args(args);
}

struct ErrorCase {
  std::vector<std::string> args;
  std::string error;
};

TEST(CliArgs, EveryErrorText) {
  const ErrorCase cases[] = {
      {{"frobnicate", "--help"}, "unknown command `frobnicate` (try --help)"},
      {{"Commands"}, "unknown command `Commands` (try --help)"},
      {{"commands", "-x"}, "`commands` does not take `-x` (try --help)"},
      {{"parity", "--filter", "x"}, "`parity` does not take `--filter` (try --help)"},
      {{"show", "--cmd=a"}, "`show` does not take `--cmd` (try --help)"},
      {{"commands", "--json=yes"}, "`--json` takes no value"},
      {{"run", "--sample="}, "`--sample` takes no value"},
      {{"show", "--folder"}, "`--folder` needs a value"},
      {{"run", "--cmd"}, "`--cmd` needs a value"},
      {{"show", "--limit", "-5"}, "`--limit` must be a number, not `-5`"},
      {{"show", "--limit="}, "`--limit` must be a number, not ``"},
      {{"show", "--limit", "++1"}, "`--limit` must be a number, not `++1`"},
      {{"show", "--limit", "18446744073709551616"},
       "`--limit` must be a number, not `18446744073709551616`"},
      {{"run", "--query", "List"}, "unknown query `List` (list, folders, status, selection)"},
      {{"run", "--profile", " \t"}, "`--profile` needs a folder"},
      {{"run", "--profile="}, "`--profile` needs a folder"},
      {{"run", "--sample", "--profile", "p"}, "give only one of --sample and --profile"},
      {{"show", "--profile", "a", "--profile", "b"}, "give only one of --sample and --profile"},
      {{"run", "--cmd", "mail reply"},
       "`mail reply`: expected a command id like mail.reply or mail.reply={\"id\": 3}"},
      {{"run", "--cmd", " ={}"},
       "` ={}`: expected a command id like mail.reply or mail.reply={\"id\": 3}"},
      {{"run", "--cmd", "mail.reply={\"id\":"},
       "`mail.reply`: params are not valid JSON: EOF while parsing a value at line 1 column 6"},
      {{"run", "--cmd", "mail.reply={} x"},
       "`mail.reply`: params are not valid JSON: trailing characters at line 1 column 4"},
      {{"run", "--cmd", "mail.reply=[1]"}, "`mail.reply`: params must be a JSON object"},
      {{"commands", "extra"}, "unexpected argument `extra` (try --help)"},
      {{"import-mbox", "--sample", "a.mbox", "b.mbox"},
       "unexpected argument `b.mbox` (try --help)"},
      {{"run"}, "`run` needs at least one --cmd or --query"},
      {{"run", "--sample"}, "`run` needs at least one --cmd or --query"},
      {{"mcp", "--connect", "h:1", "--sample"}, "give either --connect or --sample/--profile"},
      {{"import-eml", "--sample"}, "`import-eml` needs at least one .eml file"},
      {{"import-mbox", "--sample"}, "`import-mbox` needs one MBOX file"},
      {{"export-mbox", "--folder", "Inbox"}, "`export-mbox` needs one MBOX file"},
      {{"import-eml", "a.eml"},
       "`import-eml` needs --profile DIR (or --sample to try it on the sample mailbox)"},
      {{"export-mbox", "out.mbox"},
       "`export-mbox` needs --profile DIR (or --sample to try it on the sample mailbox)"},
      {{"export-mbox", "--profile", "p", "out.mbox"}, "`export-mbox` needs --folder NAME"},
  };
  for (const ErrorCase& c : cases) {
    auto parsed = parse(c.args);
    ASSERT_FALSE(parsed.has_value()) << c.error;
    EXPECT_EQ(parsed.error(), c.error);
  }
}

TEST(CliArgs, HelpAndVersionDecideAlone) {
  EXPECT_EQ(parse({}), CliCommand(command::Help{}));
  EXPECT_EQ(parse({"help", "run"}), CliCommand(command::Help{}));
  EXPECT_EQ(parse({"-V", "--nonsense"}), CliCommand(command::Version{}));
  EXPECT_EQ(parse({"version", "extra"}), CliCommand(command::Version{}));
  // --help anywhere wins over every later or missing check.
  EXPECT_EQ(parse({"run", "--cmd", "mail.reply", "--help"}), CliCommand(command::Help{}));
  EXPECT_EQ(parse({"export-mbox", "-h", "--bogus"}), CliCommand(command::Help{}));
}

TEST(CliArgs, ValuesAndDefaults) {
  EXPECT_EQ(parse({"show", "--limit=+15"}), CliCommand(command::Show{SampleSource{}, {}, 15}));
  EXPECT_EQ(parse({"show", "--folder", "--limit"}),
            CliCommand(command::Show{SampleSource{}, "--limit", 200}));
  EXPECT_EQ(parse({"show", "--folder=a", "--folder=b", "--limit", "0"}),
            CliCommand(command::Show{SampleSource{}, "b", 0}));
  EXPECT_EQ(parse({"commands", "--filter", "", "--json", "--json"}),
            CliCommand(command::Commands{true, ""}));
  EXPECT_EQ(parse({"mcp"}), CliCommand(command::Mcp{SampleSource{}}));
  EXPECT_EQ(parse({"mcp", "--connect=127.0.0.1:9"}),
            CliCommand(command::Mcp{ConnectTarget{"127.0.0.1:9"}}));
  EXPECT_EQ(parse({"mcp", "--profile", " p "}), CliCommand(command::Mcp{ProfileSource{" p "}}));
  // A lone "-" and an empty argument are files, not options.
  EXPECT_EQ(parse({"import-eml", "--sample", "-", ""}),
            CliCommand(command::ImportEml{SampleSource{}, {}, {"-", ""}}));
}

TEST(CliArgs, CmdSpecsAndQueries) {
  auto parsed = parse({"run", "--query", "list", "--cmd=mail.markRead={\"ids\":[3]}", "--query",
                       "list_rows", "--cmd", " mail.reply = ", "--query=selection"});
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  const auto& run = std::get<command::Run>(*parsed);
  ASSERT_EQ(run.cmds.size(), 2u);
  EXPECT_EQ(run.cmds[0].id, "mail.markRead");
  EXPECT_EQ(run.cmds[0].params, base::JsonValue(base::JsonObject{{"ids", base::JsonArray{3}}}));
  EXPECT_EQ(run.cmds[1], (CmdSpec{"mail.reply", base::JsonObject{}}));
  EXPECT_EQ(run.queries,
            (std::vector<QueryKind>{QueryKind::List, QueryKind::List, QueryKind::Selection}));
  EXPECT_EQ(run.origin, SessionSource(SampleSource{}));
}

TEST(CliArgs, SameProfileGivenTwice) {
  const std::pair<std::string, std::string> same[] = {
      {"C:\\data", "C:/data/"}, {"/tmp//x/", "/tmp/x"}, {"a\\b", "a/b"}};
  for (const auto& [a, b] : same) {
    auto parsed = parse({"show", "--profile", a, "--profile", b});
    ASSERT_TRUE(parsed.has_value()) << a << " " << b;
    EXPECT_EQ(std::get<command::Show>(*parsed).origin, SessionSource(ProfileSource{a}));
  }
  EXPECT_FALSE(parse({"show", "--profile", "/data", "--profile", "data"}).has_value());
  EXPECT_EQ(parse({"run", "--sample", "--sample", "--query", "status"}),
            CliCommand(command::Run{SampleSource{}, {}, {QueryKind::Status}}));
}

TEST(CliArgs, FileCommands) {
  EXPECT_EQ(parse({"export-mbox", "--profile", "p", "--folder", "Inbox/Reports", "out.mbox"}),
            CliCommand(command::ExportMbox{ProfileSource{"p"}, "Inbox/Reports", "out.mbox"}));
  EXPECT_EQ(parse({"import-mbox", "in.mbox", "--sample"}),
            CliCommand(command::ImportMbox{SampleSource{}, {}, "in.mbox"}));
}

}  // namespace
}  // namespace qm::cli
