#include "net/testing/peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "base/testing/python.h"

extern char** environ;

namespace qm::net::testing {

std::optional<PeerProcess> PeerProcess::start(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  return PeerProcess(pid, pipe_fds[0]);
}

PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : pid_(other.pid_),
      out_fd_(other.out_fd_),
      output_(std::move(other.output_)),
      line_start_(other.line_start_) {
  other.pid_ = -1;
  other.out_fd_ = -1;
}

PeerProcess& PeerProcess::operator=(PeerProcess&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    out_fd_ = other.out_fd_;
    output_ = std::move(other.output_);
    line_start_ = other.line_start_;
    other.pid_ = -1;
    other.out_fd_ = -1;
  }
  return *this;
}

PeerProcess::~PeerProcess() {
  stop();
}

void PeerProcess::read_available(int wait_ms) {
  if (out_fd_ < 0) return;
  pollfd p{out_fd_, POLLIN, 0};
  if (::poll(&p, 1, wait_ms) <= 0) return;
  char buffer[4096];
  const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
  if (n > 0) {
    output_.append(buffer, static_cast<size_t>(n));
  } else {
    ::close(out_fd_);
    out_fd_ = -1;
  }
}

std::optional<std::string> PeerProcess::wait_for_line(std::string_view prefix,
                                                      std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    size_t end;
    while ((end = output_.find('\n', line_start_)) != std::string::npos) {
      std::string line = output_.substr(line_start_, end - line_start_);
      line_start_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with(prefix)) return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_fd_ < 0) return std::nullopt;
    read_available(static_cast<int>(left.count()));
  }
}

const std::string& PeerProcess::output() {
  read_available(0);
  return output_;
}

void PeerProcess::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }
  if (out_fd_ >= 0) ::close(out_fd_);
  out_fd_ = -1;
}

bool peer_installed(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0;
}

bool peer_ready(const std::string& path) {
  return base::testing::oracle_ready(peer_installed(path), "peer " + path);
}

std::string peer_script(std::string_view name) {
  return std::string(QM_SOURCE_DIR) + "/net/peers/" + std::string(name);
}

uint16_t port_from_line(std::string_view line) {
  const size_t cut = line.find_last_of(": ");
  const std::string_view digits = cut == std::string_view::npos ? line : line.substr(cut + 1);
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return static_cast<uint16_t>(value);
}

}  // namespace qm::net::testing
