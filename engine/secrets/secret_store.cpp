#include "engine/secrets/secret_store.h"

#include <fcntl.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "base/fnv.h"
#include "base/json_value_reader.h"
#include "base/json_writer.h"
#include "base/log.h"
#include "base/utf8.h"
#include "engine/session.h"
#include "store/durable_file.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::engine {

namespace {

// The bytes of the secrets file, none when it does not exist, or why they cannot be used.
std::expected<std::optional<std::string>, std::string> read_private_file(
    const std::filesystem::path& path) {
  store::FileSystem& fs = store::default_file_system();
  auto file = store::open_file(fs, path, O_RDONLY);
  if (!file) {
    if (file.error() == ENOENT) return std::optional<std::string>();
    return std::unexpected(store::os_io_error(file.error(), "opening", path).message);
  }
  auto st = fs.fstat(file->fd());
  if (!st)
    return std::unexpected(store::os_io_error(st.error(), "reading the metadata of", path).message);
  // Secrets that others may read are exposed already; using them silently would hide it.
  if ((st->st_mode & 0077) != 0) {
    return std::unexpected(fmt::format(
        "the file is open to other users (mode {:04o}); allow only its owner (chmod 600) or "
        "remove it",
        st->st_mode & 07777));
  }
  const uint64_t length = static_cast<uint64_t>(st->st_size);
  if (length > kMaxSecretsFileBytes) {
    return std::unexpected(
        fmt::format("{} is too large ({} bytes)", store::display_path(path), length));
  }
  std::string bytes;
  if (auto read = store::read_up_to(fs, file->fd(), kMaxSecretsFileBytes + 1, length + 1, bytes);
      !read) {
    return std::unexpected(store::os_io_error(read.error(), "reading", path).message);
  }
  if (bytes.size() > kMaxSecretsFileBytes) {
    return std::unexpected(fmt::format("{} grew past the size cap", store::display_path(path)));
  }
  return std::optional<std::string>(std::move(bytes));
}

// Replaces the file by one holding the secrets, or deletes it when there are none.
std::expected<void, std::string> write_private_file(
    const std::filesystem::path& path,
    const std::map<std::string, std::string, std::less<>>& secrets) {
  store::FileSystem& fs = store::default_file_system();
  if (secrets.empty()) {
    auto removed = fs.unlink(path);
    if (!removed && removed.error() != ENOENT) {
      return std::unexpected(store::os_io_error(removed.error(), "deleting", path).message);
    }
    if (removed) (void)store::flush_dir(path.parent_path());
    return {};
  }
  auto written = store::write_file_atomic(path, serialize_secrets_file(secrets), fs, 0600);
  if (!written) return std::unexpected(store::fmt_store_error(written.error()));
  return {};
}

}  // namespace

// --- MemorySecretStore

std::optional<std::string> MemorySecretStore::get(std::string_view key) {
  auto it = secrets_.find(key);
  if (it == secrets_.end()) return std::nullopt;
  return it->second;
}

std::expected<void, std::string> MemorySecretStore::set(std::string_view key,
                                                        std::string_view secret) {
  secrets_.insert_or_assign(std::string(key), std::string(secret));
  return {};
}

std::expected<void, std::string> MemorySecretStore::remove(std::string_view key) {
  if (auto it = secrets_.find(key); it != secrets_.end()) secrets_.erase(it);
  return {};
}

std::string MemorySecretStore::describe() const {
  return "memory";
}

std::vector<std::string> MemorySecretStore::keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, secret] : secrets_) keys.push_back(key);
  return keys;
}

// --- FileSecretStore

FileSecretStore::FileSecretStore(std::filesystem::path path,
                                 std::map<std::string, std::string, std::less<>> secrets)
    : path_(std::move(path)), in_file_(secrets) {
  secrets_ = std::move(secrets);
}

std::expected<void, std::string> FileSecretStore::remove(std::string_view key) {
  (void)MemorySecretStore::remove(key);
  auto it = in_file_.find(key);
  if (it == in_file_.end()) return {};
  auto rest = in_file_;
  rest.erase(std::string(key));
  if (auto written = write_private_file(path_, rest); !written) return written;
  in_file_ = std::move(rest);
  return {};
}

std::string FileSecretStore::describe() const {
  return store::display_path(path_) + " (unencrypted file)";
}

// --- KeyringSecretStore

std::string keyring_entry_prefix(const std::filesystem::path& profile_folder) {
  return fmt::format("profile-{:016x}",
                     base::fnv1a64(base::to_valid_utf8(profile_folder.native())));
}

KeyringSecretStore::KeyringSecretStore(Keyring keyring, const std::filesystem::path& profile_folder)
    : keyring_(std::move(keyring)), prefix_(keyring_entry_prefix(profile_folder)) {}

std::string KeyringSecretStore::entry(std::string_view key) const {
  return prefix_ + "/" + std::string(key);
}

std::optional<std::string> KeyringSecretStore::get(std::string_view key) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  }
  auto answer = keyring_get(keyring_, entry(key));
  if (!answer) {
    base::log_warn(kAccountsLogTarget, "keyring: cannot read a secret: {}", answer.error());
    return std::nullopt;
  }
  std::lock_guard<std::mutex> hold(lock_);
  cache_.insert_or_assign(std::string(key), *answer);
  return std::move(*answer);
}

std::expected<void, std::string> KeyringSecretStore::set(std::string_view key,
                                                         std::string_view secret) {
  if (auto stored = keyring_set(keyring_, entry(key), secret); !stored) return stored;
  std::lock_guard<std::mutex> hold(lock_);
  cache_.insert_or_assign(std::string(key), std::string(secret));
  return {};
}

std::expected<void, std::string> KeyringSecretStore::remove(std::string_view key) {
  if (auto deleted = keyring_delete(keyring_, entry(key)); !deleted) return deleted;
  std::lock_guard<std::mutex> hold(lock_);
  cache_.insert_or_assign(std::string(key), std::nullopt);
  return {};
}

std::string KeyringSecretStore::describe() const {
  return std::string(keyring_name()) + " (encrypted by the operating system)";
}

std::vector<std::string> KeyringSecretStore::keys() const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> keys;
  for (const auto& [key, secret] : cache_) {
    if (secret) keys.push_back(key);
  }
  return keys;
}

// --- Free functions

std::expected<std::unique_ptr<SecretStore>, std::string> load_secrets_file(
    const std::filesystem::path& profile_folder) {
  const std::filesystem::path path = profile_folder / kSecretsFileName;
  auto bytes = read_private_file(path);
  if (!bytes) {
    return std::unexpected(
        fmt::format("cannot read {}: {}", store::display_path(path), bytes.error()));
  }
  if (!*bytes) return std::make_unique<MemorySecretStore>();
  auto secrets = parse_secrets_file(**bytes);
  if (!secrets) {
    return std::unexpected(
        fmt::format("{} is not valid JSON: {}", store::display_path(path), secrets.error()));
  }
  return std::make_unique<FileSecretStore>(path, std::move(*secrets));
}

std::string serialize_secrets_file(const std::map<std::string, std::string, std::less<>>& secrets) {
  std::string text;
  base::JsonWriter out(text, base::JsonStyle::Indented);
  out.begin_object();
  out.key("secrets");
  out.begin_object();
  for (const auto& [key, secret] : secrets) {
    out.key(key);
    out.write_string(secret);
  }
  out.end_object();
  out.end_object();
  text.push_back('\n');
  return text;
}

std::expected<std::map<std::string, std::string, std::less<>>, std::string> parse_secrets_file(
    std::string_view text) {
  auto root = base::read_json(text);
  if (!root) return std::unexpected(root.error().text());
  std::map<std::string, std::string, std::less<>> secrets;
  const base::JsonValue* members = root->find("secrets");
  if (members == nullptr || members->as_object() == nullptr) return secrets;
  for (const auto& [key, value] : *members->as_object()) {
    if (const std::string* secret = value.as_string()) secrets.emplace(key, *secret);
  }
  return secrets;
}

std::vector<std::string> account_secret_keys(model::AccountId account) {
  std::vector<std::string> keys;
  for (std::string_view slot : {"incoming", "outgoing", "refresh", "oauth-client-secret"}) {
    keys.push_back(fmt::format("account/{}/{}", account, slot));
  }
  return keys;
}

std::optional<std::string> account_server_secret(Session& session, model::AccountId account,
                                                 bool outgoing) {
  const std::vector<std::string> keys = account_secret_keys(account);
  if (outgoing) {
    if (auto secret = session.secrets->get(keys[1])) return secret;
  }
  return session.secrets->get(keys[0]);
}

}  // namespace qm::engine
