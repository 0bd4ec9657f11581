// `quillmere-cli mcp` as a client starts it; the requests themselves are exercised by the
// SDK client script (mcp/sdk-client) and the tool server's own tests.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "apps/quillmere-cli/testing/cli_run.h"
#include "base/testing/scratch_folder.h"

namespace qm::cli {
namespace {

using base::testing::ScratchFolder;
using testing::run_cli;

TEST(McpCommand, AnnouncesTheBackendAndEndsWithItsInput) {
  struct Case {
    std::vector<std::string> args;
    std::string announced;
  };
  const Case cases[] = {
      {{"mcp"}, "headless: sample mailbox (in memory)"},
      {{"mcp", "--sample"}, "headless: sample mailbox (in memory)"},
      {{"mcp", "--profile", "./data"}, "headless: profile ./data"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    const auto run = run_cli(c.args, scratch.path());
    EXPECT_EQ(run.exit_code, 0) << c.announced;
    EXPECT_EQ(run.out, "") << c.announced;
    EXPECT_EQ(run.err, "quillmere-cli mcp: serving " + c.announced + " on stdio\n");
  }
}

TEST(McpCommand, ConnectWhereNothingListensFails) {
  // A bound socket that never listens refuses connections for as long as it is held.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(held, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  ScratchFolder scratch;
  const auto run = run_cli({"mcp", "--connect", target}, scratch.path());
  ::close(held);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      run.err.rfind(
          "quillmere-cli: cannot connect to the Quillmere control channel at " + target + ": ", 0),
      0u)
      << run.err;
}

}  // namespace
}  // namespace qm::cli
