#pragma once

// The `run` and `show` commands.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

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

// Runs the commands in order, stopping at the first failure, then the queries, and prints
// {"query"?: {...}, "results": [...]}. A failed command's notices go to standard error
// and the run fails with "`{id}` failed: {error}".
std::expected<void, std::string> run_run(const command::Run& run);

std::expected<void, std::string> run_show(const command::Show& show);

}  // namespace qm::cli
