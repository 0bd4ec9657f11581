#pragma once

// For tests: the real peers (openssl s_server, the Python scripts, dnsmasq) run as child
// processes on loopback ports; the test starts them, reads what they print and stops
// them by their process id.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::net::testing {

class PeerProcess {
 public:
  // Starts argv[0] (a path) with its arguments; standard output and error are read by
  // wait_for_line. Nothing when the program could not be started.
  static std::optional<PeerProcess> start(const std::vector<std::string>& argv);

  PeerProcess(PeerProcess&& other) noexcept;
  PeerProcess& operator=(PeerProcess&& other) noexcept;
  PeerProcess(const PeerProcess&) = delete;
  ~PeerProcess();

  // The first line printed (from now on or already read) that starts with `prefix`,
  // waiting at most `timeout`; nothing when none came or the process ended.
  std::optional<std::string> wait_for_line(std::string_view prefix,
                                           std::chrono::milliseconds timeout);
  // Everything printed so far.
  const std::string& output();
  // SIGTERM, then SIGKILL when it has not ended within two seconds; waits for it.
  void stop();

 private:
  PeerProcess(pid_t pid, int out_fd) : pid_(pid), out_fd_(out_fd) {}
  void read_available(int wait_ms);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::string output_;
  size_t line_start_ = 0;  // lines before this offset were handed out
};

// Whether a peer program is installed. Tests call QM_REQUIRE_PEER: a missing peer
// skips the test, except in CI (CI=true), where it fails.
bool peer_installed(const std::string& path);
bool peer_ready(const std::string& path);

#define QM_REQUIRE_PEER(path)                    \
  do {                                           \
    if (!::qm::net::testing::peer_ready(path)) { \
      GTEST_SKIP() << "missing peer " << (path); \
    }                                            \
  } while (0)

// The Python interpreter that sees Debian's packages.
inline constexpr const char* kPython = "/usr/bin/python3";

// The folder of the peer scripts in the source tree.
std::string peer_script(std::string_view name);

// A port number from a line such as "ACCEPT 127.0.0.1:4433" or "PORT 4433": the digits
// after the last ":" or blank.
uint16_t port_from_line(std::string_view line);

}  // namespace qm::net::testing
