#pragma once

// The `run` and `show` commands.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_value.h"

#include "apps/quillmere-cli/cli_command.h"
#include "engine/session.h"
#include "model/ids.h"

namespace qm::cli {

// The folder a --folder text names (by name or path, as the tools resolve it); without
// one the session's current folder.
std::expected<model::FolderId, std::string> resolve_cli_folder(
    const engine::Session& session, const std::optional<std::string>& folder);

// Exactly `width` characters: control characters as blanks, a longer text cut to
// width - 1 characters and "…".
std::string fit_cell(std::string_view text, size_t width);

// The listing of the current folder's view: a header line, then at most `limit` rows.
std::string show_folder(const engine::Session& session, uint64_t limit);

// What `run` did on a session: the document {"query"?: {...}, "results": [...]}, the
// failure "`{id}` failed: {error}" of the command that stopped it, and the notices that
// command queued, one line each.
struct RunOutcome {
  base::JsonValue document;
  std::optional<std::string> failure;
  std::vector<std::string> failed_notices;
};

// Runs the commands in order, stopping at the first failure, then the queries (even after
// a failure). A query that fails fails the whole run with its error text.
std::expected<RunOutcome, std::string> run_on_session(engine::Session& session,
                                                      const command::Run& run);

// Prints the document; a failed command's notices go to standard error before the run
// fails with its failure text.
std::expected<void, std::string> run_run(const command::Run& run);

std::expected<void, std::string> run_show(const command::Show& show);

}  // namespace qm::cli
