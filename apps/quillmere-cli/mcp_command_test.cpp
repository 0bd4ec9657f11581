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
    EXPECT_EQ(testing::without_log_lines(run.err),
              "quillmere-cli mcp: serving " + c.announced + " on stdio\n");
  }
}

// A loopback socket bound to a free port, listening or not, and its "127.0.0.1:{port}".
struct HeldPort {
  int fd = -1;
  std::string address;
  explicit HeldPort(bool listening) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof bound;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
        (listening && ::listen(fd, 4) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
      return;
    }
    address = "127.0.0.1:" + std::to_string(ntohs(bound.sin_port));
  }
  ~HeldPort() {
    if (fd >= 0) ::close(fd);
  }
};

TEST(McpCommand, ConnectsToTheAppAndEndsWithItsInput) {
  const HeldPort app(/*listening=*/true);  // the kernel completes the connection
  ASSERT_FALSE(app.address.empty());
  ScratchFolder scratch;
  const auto run = run_cli({"mcp", "--connect", app.address}, scratch.path());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quillmere-cli mcp: serving the app at " + app.address + " on stdio\n");
}

TEST(McpCommand, ConnectWhereNothingListensFails) {
  // A bound socket that never listens refuses connections for as long as it is held.
  const HeldPort nothing(/*listening=*/false);
  ASSERT_FALSE(nothing.address.empty());
  ScratchFolder scratch;
  const auto run = run_cli({"mcp", "--connect", nothing.address}, scratch.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("quillmere-cli: cannot connect to the Quillmere control channel at " +
                              nothing.address + ": ",
                          0),
            0u)
      << run.err;
}

}  // namespace
}  // namespace qm::cli
