#pragma once

// Moving the session's account secrets into the system's credential store.

#include <expected>
#include <filesystem>
#include <string>

#include "engine/secrets/keyring.h"

namespace qm::engine {

struct Session;

// The service name under which the program keeps its secrets in the credential store.
inline constexpr std::string_view kKeyringService = "Quillmere";

// Step of Session::open: the secrets of the profile's secrets.json become the session's
// store. When the file cannot be used the session keeps its memory store, logs "account
// secrets unavailable: {e}" and queues the error notice "Saved account passwords could
// not be read ({e}). Enter them again in Account Settings."
void load_session_secrets(Session& session, const std::filesystem::path& folder);

// Moves every secret into the credential store (opened for kKeyringService) and answers
// where the secrets are kept now. Nothing changes when the store is encrypted already.
// Fails with "an in-memory profile keeps its secrets in memory", the keyring's own error
// when it cannot be opened, or "cannot store a secret in the keyring: {e}"; after a
// failure the current store stays in place with every secret it held.
std::expected<std::string, std::string> switch_secrets_to_keyring(Session& session);

// The move itself, over a keyring already opened: copies each key of the current store
// and of every account (sorted, once each) that holds a secret, then removes the copied
// keys from the current store (a failure there is only logged) and installs the keyring
// store.
std::expected<std::string, std::string> store_secrets(Session& session, Keyring keyring);

// What a program runs right after Session::open: switch_secrets_to_keyring for a
// profile folder. When no keyring is available the failure is logged as a warning and,
// when the secrets still come from a plain secrets.json, one notice says so. Returns what
// switch_secrets_to_keyring returned.
std::expected<std::string, std::string> secrets_to_keyring_at_start(Session& session);

}  // namespace qm::engine
