#pragma once

#include <filesystem>

namespace qm::engine {

struct Session;

// Reads the profile files beside the store into a session that Session::open has just
// built: the account secrets of an older secrets.json, settings.json (with the option
// mirrors and the start folder), then the calendar zone's offset. Moving the secrets
// into the credential store is the program's next step (secrets_to_keyring_at_start). Never fails;
// what cannot be read is reported as notices.
void load_profile(Session& session, const std::filesystem::path& folder);

}  // namespace qm::engine
