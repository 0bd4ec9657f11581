// Text from outside input (subjects, names, folder names) never reaches the terminal with a
// control sequence in it.

#include <gtest/gtest.h>

#include "apps/quillmere-cli/cli_output.h"
#include "apps/quillmere-cli/testing/cli_run.h"
#include "base/json_value_reader.h"
#include "base/testing/scratch_folder.h"

namespace qm::cli {
namespace {

using base::testing::ScratchFolder;
using testing::run_cli;

// The first control character other than tab and line feed, as "U+XXXX at N", or "".
std::string first_control(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F || c1) {
      return "control at " + std::to_string(i);
    }
  }
  return "";
}

TEST(TerminalText, DropsEveryControlButTabAndLineFeed) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain\ttext\n", "plain\ttext\n"},
      {"red \x1b[31mtext\x1b[0m", "red [31mtext[0m"},
      {"title \x1b]0;owned\x07", "title ]0;owned"},
      {"over\rwrite", "overwrite"},
      {"csi \xC2\x9B"
       "2J and next line \xC2\x85",
       "csi 2J and next line "},
      {"del\x7f and nul", "del and nul"},
      {std::string("nul\0here", 8), "nulhere"},
      // A lone C1 byte is a control to terminals that do not read UTF-8.
      {"lone \x9b"
       "2J",
       "lone \xEF\xBF\xBD"
       "2J"},
      {"Grüße, 日本 \xC2\xA0 kept", "Grüße, 日本 \xC2\xA0 kept"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(terminal_text(text), shown) << text;
}

TEST(TerminalText, JsonKeepsControlsAsEscapes) {
  const std::string value =
      "a\x1b[31mb\x7f c\xC2\x9B"
      "d\xC2\xA0";
  const std::string json = indented_json(base::JsonValue(value));
  EXPECT_EQ(json, R"("a\u001b[31mb\u007f c\u009bd)"
                  "\xC2\xA0\"");
  EXPECT_EQ(first_control(json), "");
  const auto back = base::read_json(json);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back->as_string(), value);
}

TEST(TerminalText, ProgramPrintsNoControlSequence) {
  ScratchFolder scratch;
  base::testing::put_file(scratch / "hostile.eml",
                          "From: =?utf-8?q?Eve=1B=5D0=3Bowned=07?= <eve@example.org>\r\n"
                          "Subject: =?utf-8?q?red=1B[31m_alert=C2=9B2J_done?=\r\n"
                          "Date: Thu, 17 Dec 2026 10:00:00 +0000\r\n"
                          "\r\n"
                          "body\x1b[31m red\r\n");
  const auto imported = run_cli({"import-eml", "--profile", "p", "hostile.eml"}, scratch.path());
  ASSERT_EQ(imported.exit_code, 0) << imported.err;
  const std::vector<std::string> runs[] = {
      {"show", "--profile", "p"},
      {"run", "--profile", "p", "--query", "list", "--query", "selection"},
      {"run", "--profile", "p", "--cmd", "no.such\x1b[2J"},
      {"show", "--profile", "p", "--folder", "\x1b[2Jnone"},
  };
  for (const std::vector<std::string>& args : runs) {
    const auto run = run_cli(args, scratch.path());
    EXPECT_EQ(first_control(run.out), "") << args[0] << ": " << run.out;
    EXPECT_EQ(first_control(run.err), "") << args[0] << ": " << run.err;
  }
  const auto show = run_cli(runs[0], scratch.path());
  // Row cells show each control as a space.
  EXPECT_NE(show.out.find("Eve ]0;owned "), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("red [31m alert 2J done"), std::string::npos) << show.out;
}

}  // namespace
}  // namespace qm::cli
