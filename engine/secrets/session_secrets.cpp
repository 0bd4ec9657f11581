#include "engine/secrets/session_secrets.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/log.h"
#include "engine/secrets/secret_store.h"
#include "engine/session.h"
#include "store/store_error.h"

namespace qm::engine {

namespace {

constexpr std::string_view kInMemory = "an in-memory profile keeps its secrets in memory";

}  // namespace

void load_session_secrets(Session& session, const std::filesystem::path& folder) {
  auto loaded = load_secrets_file(folder);
  if (loaded) {
    session.secrets = std::move(*loaded);
    return;
  }
  base::log_error(kSessionLogTarget, "account secrets unavailable: {}", loaded.error());
  queue_ui_request(session, ui::Error{fmt::format("Saved account passwords could not be read "
                                                  "({}). Enter them again in Account Settings.",
                                                  loaded.error())});
}

std::expected<std::string, std::string> switch_secrets_to_keyring(Session& session) {
  if (!session.store || !session.profile_dir) return std::unexpected(std::string(kInMemory));
  if (session.secrets->is_encrypted()) return session.secrets->describe();
  auto keyring = open_keyring(kKeyringService);
  if (!keyring) return std::unexpected(std::move(keyring.error()));
  return store_secrets(session, std::move(*keyring));
}

std::expected<std::string, std::string> store_secrets(Session& session, Keyring keyring) {
  if (!session.store || !session.profile_dir) return std::unexpected(std::string(kInMemory));
  if (session.secrets->is_encrypted()) return session.secrets->describe();
  auto moved = std::make_unique<KeyringSecretStore>(std::move(keyring), *session.profile_dir);

  std::vector<std::string> keys = session.secrets->keys();
  for (const model::Account& account : *session.data.accounts) {
    for (std::string& key : account_secret_keys(account.id)) keys.push_back(std::move(key));
  }
  std::stable_sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  std::vector<std::string> copied;
  for (const std::string& key : keys) {
    const std::optional<std::string> secret = session.secrets->get(key);
    if (!secret) continue;
    if (auto stored = moved->set(key, *secret); !stored) {
      return std::unexpected("cannot store a secret in the keyring: " + stored.error());
    }
    copied.push_back(key);
  }
  const std::string old_place = session.secrets->describe();
  for (const std::string& key : copied) {
    if (auto removed = session.secrets->remove(key); !removed) {
      base::log_warn(kAccountsLogTarget, "could not remove a moved secret from {}: {}", old_place,
                     removed.error());
    }
  }
  std::string place = moved->describe();
  session.secrets = std::move(moved);
  return place;
}

std::expected<std::string, std::string> secrets_to_keyring_at_start(Session& session) {
  auto switched = switch_secrets_to_keyring(session);
  if (switched || !session.store) return switched;
  base::log_warn(kAccountsLogTarget, "account secrets stay in {}: {}", session.secrets->describe(),
                 switched.error());
  const auto* file = dynamic_cast<const FileSecretStore*>(session.secrets.get());
  if (file != nullptr && !file->keys().empty()) {
    queue_ui_request(session,
                     ui::Info{fmt::format("Saved account passwords stay in the unencrypted file "
                                          "{} until a keyring is available ({}).",
                                          store::display_path(file->path()), switched.error())});
  }
  return switched;
}

}  // namespace qm::engine
