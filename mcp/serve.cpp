#include "mcp/serve.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "mcp/protocol.h"
#include "net/net_error.h"

namespace qm::mcp {
namespace {

std::expected<void, std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(net::os_error_text(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

std::expected<size_t, std::string> McpInput::refill() {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n >= 0) {
      pos_ = 0;
      end_ = static_cast<size_t>(n);
      return end_;
    }
    if (errno == EINTR) continue;
    if (errno == EBADF) return 0;  // no standard input at all reads as an empty one
    return std::unexpected(net::os_error_text(errno));
  }
}

std::expected<McpInput::Line, std::string> McpInput::read_line(std::string& line) {
  line.clear();
  bool consumed = false;
  bool skipping = false;
  for (;;) {
    if (pos_ == end_) {
      auto got = refill();
      if (!got) return std::unexpected(std::move(got.error()));
      if (*got == 0) {
        if (skipping) return Line::TooLong;
        return consumed ? Line::Read : Line::End;
      }
    }
    consumed = true;
    const char* start = buffer_.data() + pos_;
    const size_t available = end_ - pos_;
    const void* lf = std::memchr(start, '\n', available);
    const size_t length =
        lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : available;
    if (!skipping) {
      if (line.size() + length > kMaxRequestBytes) {
        line.clear();
        skipping = true;
      } else {
        line.append(start, length);
      }
    }
    pos_ += lf ? length + 1 : length;
    if (lf) return skipping ? Line::TooLong : Line::Read;
  }
}

std::expected<void, std::string> serve_mcp(McpBackend& backend, int in_fd, int out_fd) {
  std::signal(SIGPIPE, SIG_IGN);
  McpInput input(in_fd);
  std::string line;
  std::string answer;
  for (;;) {
    auto got = input.read_line(line);
    if (!got) return std::unexpected(std::move(got.error()));
    if (*got == McpInput::Line::End) return {};
    if (*got == McpInput::Line::TooLong) {
      answer = too_long_answer();
    } else if (auto reply = handle_mcp_line(backend, line)) {
      answer = std::move(*reply);
    } else {
      continue;
    }
    answer.push_back('\n');
    if (auto written = write_all(out_fd, answer); !written) return written;
  }
}

}  // namespace qm::mcp
