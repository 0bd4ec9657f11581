// The credential store against a real keyring: each test runs again in a process of its
// own, inside a private D-Bus session with gnome-keyring unlocked for it (or, for the
// tests without a keyring, with no session bus at all), and checks what it stored with
// secret-tool, as another program of the desktop would see it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/secrets/keyring.h"
#include "engine/secrets/secret_store.h"
#include "engine/secrets/session_secrets.h"
#include "engine/session.h"
#include "engine/testing/keyring_peer.h"
#include "engine/testing/rerun.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::ScratchFolder;
using testing::in_rerun;
using testing::rerun_with_keyring;
using testing::rerun_without_bus;
using testing::secret_tool_lookup;

void secret_tool_store(const std::string& entry, const std::string& secret) {
  const std::string command = "printf %s '" + secret +
                              "' | secret-tool store --label=test service Quillmere key '" + entry +
                              "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// A profile with two accounts whose secrets sit in an older secrets.json, with one key
// that belongs to no account.
model::Mailbox two_accounts() {
  model::Mailbox data = testing::sample_data();
  auto& accounts = data.accounts.edit();
  accounts.resize(1);
  model::Account second = accounts[0];
  second.id = 2;
  second.address = "bo@example.org";
  accounts.push_back(second);
  return data;
}

constexpr std::string_view kSecretsJson = R"({"secrets": {
    "account/1/incoming": "pw-one", "account/1/refresh": "refresh-one",
    "account/2/incoming": "pw-two", "stray/key": "stray-secret"}})";

// The profile of two_accounts with a secrets.json of the text that only its owner reads.
void put_profile(const std::filesystem::path& folder, std::string_view secrets_json) {
  { (void)testing::open_profile(folder, two_accounts()); }
  testing::put_secrets_file(folder, secrets_json);
}

TEST(KeyringPeer, TheCredentialStoreKeepsReadsAndDeletesSecrets) {
  if (!in_rerun()) {
    rerun_with_keyring();
    return;
  }
  auto keyring = open_keyring("Quillmere");
  ASSERT_TRUE(keyring) << keyring.error();
  EXPECT_EQ(*keyring_get(*keyring, "never/written"), std::nullopt);
  EXPECT_TRUE(keyring_delete(*keyring, "never/written"));
  ASSERT_TRUE(keyring_set(*keyring, "k1", "first"));
  ASSERT_TRUE(keyring_set(*keyring, "k1", "sécond"));
  EXPECT_EQ(*keyring_get(*keyring, "k1"), "sécond");
  EXPECT_EQ(secret_tool_lookup("k1"), "sécond");
  const std::string longest(255, 'k');
  ASSERT_TRUE(keyring_set(*keyring, longest, "x"));
  EXPECT_EQ(*keyring_get(*keyring, longest), "x");
  EXPECT_EQ(keyring_set(*keyring, longest + "k", "x").error(), "invalid keychain key");
  ASSERT_TRUE(keyring_delete(*keyring, "k1"));
  EXPECT_EQ(*keyring_get(*keyring, "k1"), std::nullopt);
  EXPECT_EQ(secret_tool_lookup("k1"), "(none)");
}

TEST(KeyringPeer, SecretsMoveIntoTheKeyringAndTheFileGoes) {
  if (!in_rerun()) {
    rerun_with_keyring();
    return;
  }
  ScratchFolder dir;
  put_profile(dir.path(), kSecretsJson);

  auto opened = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_TRUE(opened);
  Session& s = *opened;
  auto moved = secrets_to_keyring_at_start(s);
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(*moved, "Secret Service keyring (encrypted by the operating system)");
  EXPECT_TRUE(s.secrets->is_encrypted());
  EXPECT_FALSE(std::filesystem::exists(dir / "secrets.json"));
  EXPECT_TRUE(s.requests.empty());

  const std::string prefix = keyring_entry_prefix(dir.path());
  EXPECT_EQ(secret_tool_lookup(prefix + "/account/1/incoming"), "pw-one");
  EXPECT_EQ(secret_tool_lookup(prefix + "/account/1/refresh"), "refresh-one");
  EXPECT_EQ(secret_tool_lookup(prefix + "/account/2/incoming"), "pw-two");
  EXPECT_EQ(secret_tool_lookup(prefix + "/stray/key"), "stray-secret");
  EXPECT_EQ(secret_tool_lookup(prefix + "/account/2/outgoing"), "(none)");
  EXPECT_EQ(s.secrets->keys(), (std::vector<std::string>{"account/1/incoming", "account/1/refresh",
                                                         "account/2/incoming", "stray/key"}));

  // A second switch changes nothing and names the same place.
  EXPECT_EQ(switch_secrets_to_keyring(s), moved);

  // A key the keyring has no entry for is asked once; the answer "none" is kept.
  EXPECT_EQ(s.secrets->get("account/9/incoming"), std::nullopt);
  secret_tool_store(prefix + "/account/9/incoming", "stored-behind-its-back");
  EXPECT_EQ(s.secrets->get("account/9/incoming"), std::nullopt);
  EXPECT_EQ(account_server_secret(s, 2, true), "pw-two");
  ASSERT_TRUE(s.secrets->remove("account/2/incoming"));
  EXPECT_EQ(secret_tool_lookup(prefix + "/account/2/incoming"), "(none)");

  // The next session of the profile finds its secrets in the keyring.
  ASSERT_TRUE(s.close());
  auto next = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_TRUE(next);
  ASSERT_TRUE(secrets_to_keyring_at_start(*next));
  EXPECT_EQ(next->secrets->get("account/1/incoming"), "pw-one");
  EXPECT_EQ(next->secrets->get("account/9/incoming"), "stored-behind-its-back");
}

TEST(KeyringPeer, AMoveThatFailsHalfwayKeepsTheOldStoreWhole) {
  if (!in_rerun()) {
    rerun_with_keyring();
    return;
  }
  ScratchFolder dir;
  // The entry of this key is longer than the keyring takes, so the move stops there.
  const std::string too_long = "z/" + std::string(240, 'z');
  put_profile(dir.path(),
              R"({"secrets": {"account/1/incoming": "pw-one", ")" + too_long + R"(": "z"}})");
  auto opened = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_TRUE(opened);
  base::LogCapture log;
  auto moved = switch_secrets_to_keyring(*opened);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "cannot store a secret in the keyring: invalid keychain key");
  EXPECT_FALSE(opened->secrets->is_encrypted());
  EXPECT_EQ(opened->secrets->get("account/1/incoming"), "pw-one");
  EXPECT_EQ(opened->secrets->get(too_long), "z");
  EXPECT_TRUE(std::filesystem::exists(dir / "secrets.json"));
}

TEST(KeyringPeer, WithoutASessionBusTheProfileOpensAtOnceWithItsSecretsInMemory) {
  if (!in_rerun()) {
    rerun_without_bus();
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  const auto no_store = open_keyring("Quillmere");
  ASSERT_FALSE(no_store);
  EXPECT_TRUE(no_store.error().starts_with("no credential store: ")) << no_store.error();
  // A failed attempt is not remembered: the next call asks again, and fails again.
  EXPECT_TRUE(open_keyring("Quillmere").error().starts_with("no credential store: "));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

  ScratchFolder dir;
  put_profile(dir.path(), kSecretsJson);
  auto opened = Session::open(dir.path(), {}, testing::test_command_table());
  ASSERT_TRUE(opened);
  base::LogCapture log;
  auto moved = secrets_to_keyring_at_start(*opened);
  ASSERT_FALSE(moved);
  EXPECT_TRUE(log.contains(base::LogLevel::Warn, kAccountsLogTarget, "account secrets stay in "));
  ASSERT_EQ(opened->requests.size(), 1u);
  const std::string notice = std::get<ui::Info>(opened->requests[0]).text;
  EXPECT_TRUE(notice.starts_with("Saved account passwords stay in the unencrypted file " +
                                 (dir / "secrets.json").string() +
                                 " until a keyring is available (no credential store: "))
      << notice;
  EXPECT_EQ(opened->secrets->get("account/2/incoming"), "pw-two");
  for (const base::LogEvent& event : log.events()) {
    EXPECT_EQ(event.message.find("pw-"), std::string::npos) << event.message;
  }

  // A password entered now stays for this session only; it never reaches the file.
  ASSERT_TRUE(opened->secrets->set("account/1/incoming", "typed-in"));
  EXPECT_EQ(opened->secrets->get("account/1/incoming"), "typed-in");
  EXPECT_EQ(file_text(dir / "secrets.json"), kSecretsJson);
}

}  // namespace
}  // namespace qm::engine
