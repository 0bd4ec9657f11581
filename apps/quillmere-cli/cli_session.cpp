#include "apps/quillmere-cli/cli_session.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "apps/quillmere-cli/cli_output.h"
#include "engine/secrets/session_secrets.h"
#include "mcp/headless_backend.h"
#include "mcp/notice_json.h"

namespace qm::cli {

std::string notice_line(const engine::UiRequest& notice) {
  if (const auto* info = std::get_if<engine::ui::Info>(&notice)) return info->text;
  if (const auto* error = std::get_if<engine::ui::Error>(&notice)) return error->text;
  return indented_json(mcp::notice_json(notice));
}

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
  // Standard output belongs to the command, so what the move has to say goes to standard
  // error now; a profile whose secrets stay where they were still opens.
  const size_t notices_before = session->requests.size();
  (void)engine::secrets_to_keyring_at_start(*session);
  auto& queue = session->requests;
  for (size_t i = notices_before; i < queue.size(); ++i) print_error_line(notice_line(queue[i]));
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(notices_before), queue.end());
  return std::move(*session);
}

}  // namespace qm::cli
