#include "apps/quillmere-cli/cli_output.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "base/json_value_writer.h"

namespace qm::cli {

namespace {

std::mutex& stdout_lock() {
  static std::mutex lock;
  return lock;
}

// Writes everything, retrying after interruptions; the errno of the first failure.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

std::expected<void, std::string> write_stdout(std::string_view text) {
  std::lock_guard guard(stdout_lock());
  const int error = write_all(STDOUT_FILENO, text);
  if (error == 0 || error == EPIPE) return {};
  return std::unexpected(std::string("cannot write output: ") + ::strerror(error));
}

std::string indented_json(const base::JsonValue& value) {
  // Values built by the program nest far less deep than the writer's limit.
  auto text = base::to_json(value, base::JsonStyle::Indented);
  return text ? std::move(*text) : std::string("null");
}

std::expected<void, std::string> print_json(const base::JsonValue& value) {
  return write_stdout(indented_json(value) + "\n");
}

void print_error_line(std::string_view text) {
  std::string line = "quillmere-cli: ";
  line += text;
  line += '\n';
  write_all(STDERR_FILENO, line);
}

}  // namespace qm::cli
