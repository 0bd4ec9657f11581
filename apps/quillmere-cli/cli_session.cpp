#include "apps/quillmere-cli/cli_session.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "apps/quillmere-cli/cli_output.h"
#include "mcp/headless_backend.h"

namespace qm::cli {

std::expected<engine::Session, std::string> open_cli_session(const SessionSource& source,
                                                             ProfileUse use) {
  const auto* profile = std::get_if<ProfileSource>(&source);
  if (profile == nullptr) return mcp::sample_session();
  const std::filesystem::path folder(profile->path);
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec) && !ec) {
    if (use == ProfileUse::ReadOnly) {
      return std::unexpected(fmt::format("the data folder `{}` does not exist", profile->path));
    }
    print_error_line(fmt::format("creating the data folder `{}`", profile->path));
  }
  auto session = engine::Session::open(folder);
  if (!session) return std::unexpected(engine::fmt_command_error(session.error()));
  return std::move(*session);
}

}  // namespace qm::cli
