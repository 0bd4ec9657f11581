#pragma once

// The one session a quillmere-cli command works on.

#include <expected>
#include <string>

#include "apps/quillmere-cli/cli_command.h"
#include "engine/session.h"

namespace qm::cli {

// Whether a command may create a profile folder that does not exist yet.
enum class ProfileUse : uint8_t { ReadOnly, Writes };

// A notice as one line of standard error.
std::string notice_line(const engine::UiRequest& notice);

// The session of a command: the sample mailbox (mcp::sample_session), or a profile. A profile
// folder that does not exist is created only for a command that writes, which says so on standard
// error; a read-only command fails with "the data folder `{path}` does not exist". Otherwise the
// store's opening error text. A profile's secrets move into the keyring once it is open; when
// they cannot, the notice saying where they stay is printed on standard error.
std::expected<engine::Session, std::string> open_cli_session(const SessionSource& source,
                                                             ProfileUse use);

}  // namespace qm::cli
