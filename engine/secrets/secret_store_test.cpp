#include "engine/secrets/secret_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/fnv.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "engine/secrets/session_secrets.h"
#include "engine/session.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using base::testing::file_text;
using base::testing::folder_names;
using base::testing::put_file;
using base::testing::ScratchFolder;

// A secrets file readable by its owner only, as a program that kept secrets would write it.
void put_secrets(const std::filesystem::path& folder, std::string_view text, mode_t mode = 0600) {
  put_file(folder / "secrets.json", text);
  ASSERT_EQ(chmod((folder / "secrets.json").c_str(), mode), 0);
}

std::string error_text(const std::expected<std::unique_ptr<SecretStore>, std::string>& loaded) {
  return loaded ? "loaded" : loaded.error();
}

TEST(SecretsFile, OnlyTheTextsOfItsSecretsObjectCount) {
  ScratchFolder dir;
  auto none = load_secrets_file(dir.path());
  ASSERT_TRUE(none);
  EXPECT_EQ((*none)->describe(), "memory");

  put_secrets(dir.path(), R"({"secrets": {"account/1/incoming": "pw1", "n": 5}, "other": 1})");
  auto loaded = load_secrets_file(dir.path());
  ASSERT_TRUE(loaded) << loaded.error();
  SecretStore& store = **loaded;
  EXPECT_EQ(store.keys(), std::vector<std::string>{"account/1/incoming"});
  EXPECT_EQ(store.get("account/1/incoming"), "pw1");
  EXPECT_EQ(store.get("n"), std::nullopt);
  EXPECT_FALSE(store.is_encrypted());
  EXPECT_EQ(store.describe(), (dir / "secrets.json").string() + " (unencrypted file)");

  for (std::string_view text : {R"([1, 2])", R"({"secrets": ["a"]})", R"({})"}) {
    put_secrets(dir.path(), text);
    auto empty = load_secrets_file(dir.path());
    ASSERT_TRUE(empty) << text;
    EXPECT_TRUE((*empty)->keys().empty());
  }
}

TEST(SecretsFile, AFileThatCannotBeUsedIsRefusedWithItsReason) {
  ScratchFolder dir;
  const std::string path = (dir / "secrets.json").string();
  put_secrets(dir.path(), "{\"secrets\": ");
  EXPECT_TRUE(error_text(load_secrets_file(dir.path())).starts_with(path + " is not valid JSON: "));

  put_secrets(dir.path(), std::string(kMaxSecretsFileBytes + 1, ' '));
  EXPECT_EQ(error_text(load_secrets_file(dir.path())),
            "cannot read " + path + ": " + path + " is too large (4194305 bytes)");

  // Secrets that others may read or change are not used; the file stays for the user.
  for (mode_t mode : {0644, 0640, 0604, 0620, 0660}) {
    put_secrets(dir.path(), R"({"secrets": {"k": "v"}})", mode);
    EXPECT_EQ(error_text(load_secrets_file(dir.path())),
              fmt::format("cannot read {}: the file is open to other users (mode {:04o}); allow "
                          "only its owner (chmod 600) or remove it",
                          path, mode));
    EXPECT_TRUE(std::filesystem::exists(dir / "secrets.json"));
  }
  put_secrets(dir.path(), R"({"secrets": {"k": "v"}})", 0400);
  EXPECT_EQ(error_text(load_secrets_file(dir.path())), "loaded");
}

mode_t file_mode(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(SecretsFile, NewSecretsStayInMemoryAndARemovalRewritesTheFileWithoutIt) {
  ScratchFolder dir;
  const std::filesystem::path path = dir / "secrets.json";
  put_secrets(dir.path(), R"({"secrets": {"a": "1", "b": "2", "c": "3"}})", 0400);
  auto loaded = load_secrets_file(dir.path());
  ASSERT_TRUE(loaded);
  SecretStore& store = **loaded;
  const std::string before = file_text(path);

  // New and changed secrets never reach the file, and keep the others there.
  ASSERT_TRUE(store.set("d", "typed-in"));
  ASSERT_TRUE(store.set("b", "changed"));
  ASSERT_TRUE(store.remove("not-there"));
  ASSERT_TRUE(store.remove("d"));
  EXPECT_EQ(file_text(path), before);
  EXPECT_EQ(store.get("b"), "changed");

  // A removal keeps the other entries, in a file only its owner may read.
  ASSERT_TRUE(store.remove("a"));
  EXPECT_EQ(store.keys(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(file_mode(path), 0600);
  auto again = load_secrets_file(dir.path());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ((*again)->keys(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ((*again)->get("b"), "2");
  EXPECT_EQ(file_text(path).find("changed"), std::string::npos);

  // The last entry's removal leaves no file at all.
  ASSERT_TRUE(store.remove("b"));
  ASSERT_TRUE(store.remove("c"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(store.keys().empty());
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{});
}

TEST(SecretsFile, ARemovalThatCannotBeWrittenIsAnErrorAndLeavesNoTemporaryFile) {
  ScratchFolder dir;
  const std::filesystem::path path = dir / "secrets.json";
  put_secrets(dir.path(), R"({"secrets": {"a": "1", "b": "2"}})");
  auto loaded = load_secrets_file(dir.path());
  ASSERT_TRUE(loaded);
  // A folder where the file was cannot be replaced, not even by root.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path / "inside");
  auto removed = (*loaded)->remove("a");
  ASSERT_FALSE(removed);
  EXPECT_NE(removed.error().find("secrets.json"), std::string::npos) << removed.error();
  EXPECT_EQ((*loaded)->get("a"), std::nullopt);
  EXPECT_EQ((*loaded)->get("b"), "2");
  EXPECT_EQ(folder_names(dir.path()), std::set<std::string>{"secrets.json"});
  EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
}

TEST(SecretsFile, ItsTextReadsBackAsTheSameSecrets) {
  const std::map<std::string, std::string, std::less<>> cases[] = {
      {},
      {{"account/1/incoming", "p\"w\\1\n"}},
      {{"account/2/refresh", "t\xc3\xa9"}, {"stray", ""}},
  };
  for (const auto& secrets : cases) {
    auto back = parse_secrets_file(serialize_secrets_file(secrets));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, secrets);
  }
}

TEST(SecretsFile, SessionsOpenWithTheFilesSecretsOrWithANotice) {
  ScratchFolder dir;
  put_secrets(dir.path(), R"({"secrets": {"account/1/incoming": "pw"}})");
  {
    auto s = Session::open(dir.path(), {}, testing::test_command_table());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->secrets->get("account/1/incoming"), "pw");
    EXPECT_TRUE(s->requests.empty());
    EXPECT_EQ(account_server_secret(*s, 1, true), "pw");  // no outgoing secret of its own
    ASSERT_TRUE(s->secrets->set("account/1/outgoing", "out"));
    EXPECT_EQ(account_server_secret(*s, 1, true), "out");
    EXPECT_EQ(account_server_secret(*s, 1, false), "pw");
    ASSERT_TRUE(s->close());
  }
  ScratchFolder other;
  put_secrets(other.path(), R"({"secrets": {"account/1/incoming": "pw"}})", 0644);
  base::LogCapture log;
  auto s = Session::open(other.path(), {}, testing::test_command_table());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->secrets->describe(), "memory");
  ASSERT_EQ(s->requests.size(), 1u);
  const std::string notice = std::get<ui::Error>(s->requests[0]).text;
  EXPECT_TRUE(notice.starts_with("Saved account passwords could not be read (cannot read "));
  EXPECT_TRUE(notice.ends_with("). Enter them again in Account Settings."));
  EXPECT_EQ(notice.find("pw\""), std::string::npos);
  EXPECT_TRUE(
      log.contains(base::LogLevel::Error, kSessionLogTarget, "account secrets unavailable: "));
}

TEST(SecretsMove, AnInMemoryProfileKeepsItsSecretsInMemory) {
  Session s(testing::sample_data(), {});
  ASSERT_TRUE(s.secrets->set("account/1/incoming", "pw"));
  EXPECT_EQ(switch_secrets_to_keyring(s).error(),
            "an in-memory profile keeps its secrets in memory");
  EXPECT_EQ(store_secrets(s, Keyring{"Quillmere"}).error(),
            "an in-memory profile keeps its secrets in memory");
  EXPECT_EQ(s.secrets->get("account/1/incoming"), "pw");
}

TEST(Keyring, NamesAndKeysAreCheckedBeforeTheStoreIsAsked) {
  const std::pair<std::string, std::string_view> services[] = {
      {"   ", "invalid keychain service name"},
      {"", "invalid keychain service name"},
      {std::string(256, 's'), "invalid keychain service name"},
  };
  for (const auto& [service, error] : services) EXPECT_EQ(open_keyring(service).error(), error);

  EXPECT_TRUE(keyring_entry("Quillmere", std::string(255, 'k')));
  EXPECT_TRUE(keyring_entry("Quillmere", "  leading blanks stay"));
  EXPECT_EQ(keyring_entry("Quillmere", "  leading blanks stay")->key, "  leading blanks stay");
  for (const std::string& key : {std::string(256, 'k'), std::string(), std::string("a\tb"),
                                 std::string("a\nb"), std::string("a\xc2\x85")}) {
    EXPECT_EQ(keyring_entry("Quillmere", key).error(), "invalid keychain key") << key;
  }
}

TEST(Keyring, EntryPrefixesKeepProfilesApart) {
  EXPECT_EQ(keyring_entry_prefix("/home/ann/profile"),
            fmt::format("profile-{:016x}", base::fnv1a64("/home/ann/profile")));
  EXPECT_NE(keyring_entry_prefix("/home/ann/profile"), keyring_entry_prefix("/home/ann/other"));
  EXPECT_EQ(keyring_entry_prefix("/p").size(), 24u);
  EXPECT_EQ(account_secret_keys(3),
            (std::vector<std::string>{"account/3/incoming", "account/3/outgoing",
                                      "account/3/refresh", "account/3/oauth-client-secret"}));
}

}  // namespace
}  // namespace qm::engine
