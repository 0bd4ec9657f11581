// The profile's older plain secrets file as the program meets it: the secrets move into
// the desktop's keyring when there is one, and the program still works, saying where they
// stay, when there is none. Standard output carries only what the command prints.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "apps/quillmere-cli/testing/cli_run.h"
#include "base/testing/scratch_folder.h"
#include "engine/secrets/secret_store.h"
#include "engine/testing/keyring_peer.h"
#include "engine/testing/rerun.h"
#include "engine/testing/test_commands.h"

namespace qm::cli {
namespace {

using base::testing::file_text;
using base::testing::ScratchFolder;
using engine::testing::in_rerun;
using testing::run_cli;

constexpr std::string_view kSecretsJson =
    R"({"secrets": {"account/1/incoming": "pw-one", "stray/key": "stray-secret"}})";

// A profile whose secrets sit in a secrets.json that only its owner reads.
void put_profile(const std::filesystem::path& folder) {
  { (void)engine::testing::open_profile(folder, engine::testing::sample_data()); }
  engine::testing::put_secrets_file(folder, kSecretsJson);
}

struct ProfileCommand {
  std::string name;
  std::vector<std::string> args;  // the profile folder follows them
};

// `show` prints to standard output; the tool server's standard output is its protocol,
// which a notice must not enter (with standard input empty it serves nothing).
const std::vector<ProfileCommand> kCommands = {
    {"show", {"show", "--profile"}},
    {"run", {"run", "--query", "folders", "--profile"}},
    {"mcp", {"mcp", "--profile"}},
};

// Runs the command on a fresh profile in `dir` whose secrets sit in secrets.json.
testing::CliRun run_on_plain_secrets(const ProfileCommand& c, const ScratchFolder& dir) {
  put_profile(dir.path());
  std::vector<std::string> args = c.args;
  args.push_back(dir.path().string());
  return run_cli(args, dir.path());
}

TEST(CliSecrets, WithoutASessionBusTheProfileOpensAndTheNoticeGoesToStandardError) {
  if (!in_rerun()) {
    engine::testing::rerun_without_bus();
    return;
  }
  for (const ProfileCommand& c : kCommands) {
    ScratchFolder dir;
    const auto started = std::chrono::steady_clock::now();
    const auto run = run_on_plain_secrets(c, dir);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.name;
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    const std::string notice =
        "quillmere-cli: Saved account passwords stay in the unencrypted file " +
        (dir / "secrets.json").string() + " until a keyring is available (no credential store: ";
    if (c.name == "mcp") {
      // Kept for the client; standard error has the start line alone.
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_EQ(run.err.find(notice), std::string::npos) << run.err;
    } else {
      // After the engine's own warning in the log, which also goes to standard error.
      EXPECT_TRUE(run.err.starts_with(notice) || run.err.find("\n" + notice) != std::string::npos)
          << c.name << ": " << run.err;
      EXPECT_EQ(run.out.find("Saved account passwords"), std::string::npos) << run.out;
    }
    if (c.name == "show") {
      EXPECT_TRUE(run.out.starts_with("Inbox: ")) << run.out;
    }
    for (const std::string& text : {run.out, run.err}) {
      EXPECT_EQ(text.find("pw-one"), std::string::npos) << c.name << ": " << text;
    }
    EXPECT_EQ(file_text(dir / "secrets.json"), kSecretsJson) << c.name;
  }
}

TEST(CliSecrets, WithAKeyringTheSecretsMoveThereAndTheFileGoes) {
  if (!in_rerun()) {
    engine::testing::rerun_with_keyring();
    return;
  }
  for (const ProfileCommand& c : kCommands) {
    ScratchFolder dir;
    const auto run = run_on_plain_secrets(c, dir);
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find("Saved account passwords"), std::string::npos) << run.err;
    if (c.name == "mcp") {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "secrets.json")) << c.name;
    const std::string prefix = engine::keyring_entry_prefix(dir.path());
    EXPECT_EQ(engine::testing::secret_tool_lookup(prefix + "/account/1/incoming"), "pw-one")
        << c.name;
    EXPECT_EQ(engine::testing::secret_tool_lookup(prefix + "/stray/key"), "stray-secret") << c.name;
  }
}

}  // namespace
}  // namespace qm::cli
