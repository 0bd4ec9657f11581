#include "store/testing/crash_points.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string_view>

#include <gtest/gtest.h>

namespace qm::store {

void die_at_call(FaultFileSystem& fs, Death death, uint64_t call,
                 const std::filesystem::path& root) {
  if (death == Death::Killed) return;
  auto calls = std::make_shared<std::atomic<uint64_t>>(0);
  if (death == Death::LosesPower) {
    fs.track_power_loss(root);
    fs.before = [&fs, calls, call](FsOp, const std::filesystem::path&) {
      if (++*calls == call) {
        fs.lose_power();
        ::raise(SIGKILL);
      }
    };
    return;
  }
  fs.before_write = [calls, call](const std::filesystem::path& path, std::string_view bytes) {
    if (*calls + 1 != call || bytes.empty()) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const size_t part = static_cast<size_t>(call % bytes.size());
    if (fd >= 0 && ::write(fd, bytes.data(), part) >= 0) ::fsync(fd);
    ::raise(SIGKILL);
  };
  fs.before = [calls, call](FsOp, const std::filesystem::path&) {
    if (++*calls == call) ::raise(SIGKILL);
  };
}

bool wait_for_child(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "waitpid failed";
    return false;
  }
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    ADD_FAILURE() << "child failed with status " << status;
  }
  return killed;
}

}  // namespace qm::store
