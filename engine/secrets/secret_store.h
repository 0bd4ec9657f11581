#pragma once

// Where the session keeps account passwords and OAuth tokens: never in the data set and
// never written to a profile file. Three stores share one interface:
//   MemorySecretStore   in memory only, for the session's life;
//   FileSecretStore     the secrets of an older secrets.json, held in memory; new and
//                       changed secrets stay in memory, a removal rewrites the file
//                       without the entry (readable by its owner only);
//   KeyringSecretStore  the system's credential store (keyring.h), with a cache.
// Keys are "account/{id}/incoming", "…/outgoing", "…/refresh" and
// "…/oauth-client-secret". No error text holds a secret.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/secrets/keyring.h"
#include "model/ids.h"

namespace qm::engine {

struct Session;

inline constexpr std::string_view kAccountsLogTarget = "quillmere_engine::accounts";
inline constexpr std::string_view kSecretsFileName = "secrets.json";
inline constexpr uint64_t kMaxSecretsFileBytes = 4194304;

class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The secret under the key; none when there is none (or the keyring could not answer).
  virtual std::optional<std::string> get(std::string_view key) = 0;
  virtual std::expected<void, std::string> set(std::string_view key, std::string_view secret) = 0;
  virtual std::expected<void, std::string> remove(std::string_view key) = 0;
  // Where the secrets are kept, for the account settings page.
  virtual std::string describe() const = 0;
  // The keys that hold a secret, in key order.
  virtual std::vector<std::string> keys() const = 0;
  // True only for the system's credential store.
  virtual bool is_encrypted() const = 0;
};

class MemorySecretStore : public SecretStore {
 public:
  std::optional<std::string> get(std::string_view key) override;
  std::expected<void, std::string> set(std::string_view key, std::string_view secret) override;
  std::expected<void, std::string> remove(std::string_view key) override;
  std::string describe() const override;  // "memory"
  std::vector<std::string> keys() const override;
  bool is_encrypted() const override { return false; }

 protected:
  std::map<std::string, std::string, std::less<>> secrets_;
};

// The secrets of a secrets.json, held in memory. A set changes only the memory, so no
// secret is ever written in the clear. Removing a key the file holds rewrites the file
// without it (atomically, mode 0600), or deletes the file when it would hold no entry;
// the store goes on from memory either way, and the write's failure is the removal's
// error.
class FileSecretStore : public MemorySecretStore {
 public:
  FileSecretStore(std::filesystem::path path,
                  std::map<std::string, std::string, std::less<>> secrets);

  std::expected<void, std::string> remove(std::string_view key) override;
  std::string describe() const override;  // "{path} (unencrypted file)"

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> in_file_;  // what the file holds now
};

// Entries of the credential store named "{prefix}/{key}" under the service of the
// keyring handle; the prefix "profile-" and 16 hex digits of the FNV-1a hash of the
// profile folder's path keeps two profiles apart. Answers, including "no entry", are
// cached after the first successful read; failed reads are logged and not cached.
class KeyringSecretStore : public SecretStore {
 public:
  KeyringSecretStore(Keyring keyring, const std::filesystem::path& profile_folder);

  std::optional<std::string> get(std::string_view key) override;
  std::expected<void, std::string> set(std::string_view key, std::string_view secret) override;
  std::expected<void, std::string> remove(std::string_view key) override;
  std::string describe() const override;  // "{keyring_name()} (encrypted by the operating system)"
  std::vector<std::string> keys() const override;  // the cached keys that hold a secret
  bool is_encrypted() const override { return true; }

  const std::string& prefix() const { return prefix_; }

 private:
  std::string entry(std::string_view key) const;

  Keyring keyring_;
  std::string prefix_;
  mutable std::mutex lock_;  // the cache; never held while the keyring is called
  std::map<std::string, std::optional<std::string>, std::less<>> cache_;
};

// "profile-" and 16 lower-case hex digits of the 64-bit FNV-1a hash of the folder's path
// as UTF-8.
std::string keyring_entry_prefix(const std::filesystem::path& profile_folder);

// The store of the folder's secrets.json: an empty MemorySecretStore when there is none,
// else a FileSecretStore with the texts of its object "secrets" (other members and values
// that are not texts are skipped). Fails with "cannot read {path}: {error}" (a file
// larger than 4 MiB, or one that other users may read or change) or "{path} is not
// valid JSON: {error}".
std::expected<std::unique_ptr<SecretStore>, std::string> load_secrets_file(
    const std::filesystem::path& profile_folder);

// The text of a secrets.json holding the secrets: {"secrets": {key: secret, …}}.
std::string serialize_secrets_file(const std::map<std::string, std::string, std::less<>>& secrets);

// The secrets a secrets.json text holds: the texts of its object "secrets" (other members
// and values that are not texts are skipped); the JSON reader's error for a text that is
// not JSON.
std::expected<std::map<std::string, std::string, std::less<>>, std::string> parse_secrets_file(
    std::string_view text);

// The four keys of an account: incoming, outgoing, refresh, oauth-client-secret.
std::vector<std::string> account_secret_keys(model::AccountId account);

// The secret a connection to the account's incoming or outgoing server uses; an outgoing
// server without a secret of its own uses the incoming one.
std::optional<std::string> account_server_secret(Session& session, model::AccountId account,
                                                 bool outgoing);

}  // namespace qm::engine
