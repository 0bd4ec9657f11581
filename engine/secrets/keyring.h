#pragma once

// The system's credential store (the Secret Service, reached through libsecret): secrets
// addressed by a service name and a key. Every failure is a text for the user; no text
// ever holds a secret. Each call is bounded in time, so a keyring that waits for the user
// (an unlock prompt nobody answers) makes the call fail instead of hanging; with no
// session bus a call fails at once. Calls may come from any thread; they run one at a
// time.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace qm::engine {

// A handle on the credential store for one service name. Holds no connection and no
// secrets; copies are independent.
struct Keyring {
  std::string service;
};

// The credential store for the service, checked with a lookup of a key that should not
// exist. "invalid keychain service name" for a blank name or one of more than 255
// characters; "no credential store: {error}" when the store cannot be reached; else the
// store's own error text.
std::expected<Keyring, std::string> open_keyring(std::string_view service);

// A validated address of one secret: "invalid keychain key" for an empty key, one of more
// than 255 characters or one holding a control character (the key is not trimmed).
struct KeyringEntry {
  std::string service;
  std::string key;
};
std::expected<KeyringEntry, std::string> keyring_entry(std::string_view service,
                                                       std::string_view key);

// The secret under the key; none when the store holds none.
std::expected<std::optional<std::string>, std::string> keyring_get(const Keyring& keyring,
                                                                   std::string_view key);
// Stores the secret, replacing one the key held.
std::expected<void, std::string> keyring_set(const Keyring& keyring, std::string_view key,
                                             std::string_view secret);
// Deletes the secret; success also when the key held none.
std::expected<void, std::string> keyring_delete(const Keyring& keyring, std::string_view key);

// How the credential store names itself to the user.
std::string_view keyring_name();

}  // namespace qm::engine
