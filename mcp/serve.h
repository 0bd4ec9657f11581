#pragma once

// The tool server's loop over two file descriptors (standard input and output).

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace qm::mcp {

class McpBackend;

// Buffered reading of request lines from a descriptor it does not own.
class McpInput {
 public:
  explicit McpInput(int fd, size_t refill_bytes = 65536) : fd_(fd), buffer_(refill_bytes) {}

  enum class Line { Read, End, TooLong };

  // The next line into `line` (emptied first; its capacity is kept), without its line
  // feed. A last line without a line feed is still a line. A line over
  // kMaxRequestBytes is consumed whole without being kept and gives TooLong, also when
  // the input ends inside it. End when the input is used up, also for a descriptor that
  // is not open. Fails with the system's text for a read error other than EINTR.
  std::expected<Line, std::string> read_line(std::string& line);

 private:
  // Refills the buffer; 0 bytes at the end of input.
  std::expected<size_t, std::string> refill();

  int fd_;
  std::vector<char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// Answers the request lines read from `in_fd` on `out_fd`, one at a time in input order,
// each answer one write of compact JSON and a line feed, until the input ends (success)
// or a read or write fails (that error's text; the rest of the input stays unread).
// A closed output is reported as a failed write, not by SIGPIPE, which it ignores.
std::expected<void, std::string> serve_mcp(McpBackend& backend, int in_fd = 0, int out_fd = 1);

}  // namespace qm::mcp
