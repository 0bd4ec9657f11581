#include "apps/quillmere-cli/mcp_command.h"

#include <unistd.h>

#include <memory>
#include <string_view>

#include "mcp/bridged_backend.h"
#include "mcp/headless_backend.h"
#include "mcp/serve.h"

namespace qm::cli {
namespace {

// The start line goes out before the first request is read; a failed write of it is
// no reason not to serve.
void announce(std::string_view what) {
  const std::string line = "quillmere-cli mcp: serving " + std::string(what) + " on stdio\n";
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(2, rest.data(), rest.size());
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

struct OpenBackend {
  using Opened = std::expected<std::unique_ptr<mcp::McpBackend>, std::string>;

  Opened operator()(const SampleSource&) const {
    std::unique_ptr<mcp::McpBackend> backend = mcp::open_headless_sample();
    announce(backend->describe());
    return backend;
  }
  Opened operator()(const ProfileSource& profile) const {
    auto opened = mcp::open_headless_profile(profile.path);
    if (!opened) return std::unexpected(std::move(opened.error()));
    announce((*opened)->describe());
    return std::move(*opened);
  }
  Opened operator()(const ConnectTarget& target) const {
    auto connected = mcp::connect_bridge(target.address);
    if (!connected) return std::unexpected(std::move(connected.error()));
    announce("the app at " + target.address);
    return std::move(*connected);
  }
};

}  // namespace

std::expected<void, std::string> run_mcp(const command::Mcp& mcp) {
  auto backend = std::visit(OpenBackend{}, mcp.target);
  if (!backend) return std::unexpected(std::move(backend.error()));
  return mcp::serve_mcp(**backend);
}

}  // namespace qm::cli
