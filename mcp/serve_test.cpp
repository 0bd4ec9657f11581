#include "mcp/serve.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/testing/scratch_folder.h"
#include "mcp/protocol.h"
#include "mcp/testing/fake_backend.h"

namespace qm::mcp {
namespace {

using base::testing::file_text;
using base::testing::put_file;

// A ping request padded with blanks to exactly `bytes` bytes.
std::string ping_of_size(size_t bytes, int id) {
  std::string line = "{\"id\":" + std::to_string(id) + ",\"jsonrpc\":\"2.0\",\"method\":\"ping\"}";
  line.insert(0, bytes - line.size(), ' ');
  return line;
}

std::string pong(int id) {
  return "{\"id\":" + std::to_string(id) + ",\"jsonrpc\":\"2.0\",\"result\":{}}\n";
}

// Runs the loop over `input` as standard input; what it wrote to standard output.
struct Served {
  std::expected<void, std::string> outcome;
  std::string output;
};

Served serve(std::string_view input) {
  base::testing::ScratchFolder scratch;
  put_file(scratch / "in", input);
  const int in = ::open((scratch / "in").c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  testing::FakeBackend backend;
  Served served{serve_mcp(backend, in, out), {}};
  ::close(in);
  ::close(out);
  served.output = file_text(scratch / "out");
  return served;
}

TEST(ServeTest, LinesAndTheirAnswers) {
  const std::string too_long = too_long_answer() + "\n";
  const struct {
    const char* name;
    std::string input;
    std::string output;
  } cases[] = {
      {"empty input", "", ""},
      {"blank lines", "\n \t\n\r\n", ""},
      {"CRLF", ping_of_size(40, 1) + "\r\n", pong(1)},
      {"last line without a line feed", ping_of_size(40, 1) + "\n" + ping_of_size(40, 2),
       pong(1) + pong(2)},
      {"exactly the limit", ping_of_size(kMaxRequestBytes, 3) + "\n" + ping_of_size(40, 4) + "\n",
       pong(3) + pong(4)},
      {"one byte over the limit, then a normal line",
       ping_of_size(kMaxRequestBytes + 1, 3) + "\n" + ping_of_size(40, 4) + "\n",
       too_long + pong(4)},
      {"over-long last line without a line feed",
       ping_of_size(40, 1) + "\n" + std::string(kMaxRequestBytes + 10, 'x'), pong(1) + too_long},
      {"notification only", "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n", ""},
  };
  for (const auto& c : cases) {
    Served served = serve(c.input);
    EXPECT_TRUE(served.outcome) << c.name;
    EXPECT_EQ(served.output, c.output) << c.name;
  }
}

TEST(ServeTest, LinesAcrossRefills) {
  base::testing::ScratchFolder scratch;
  std::string input;
  for (size_t length : {1u, 4095u, 4096u, 4097u, 10000u}) input += std::string(length, 'a') + "\n";
  input += std::string(kMaxRequestBytes + 1, 'b') + "\n" + "tail";
  put_file(scratch / "in", input);
  const int fd = ::open((scratch / "in").c_str(), O_RDONLY | O_CLOEXEC);
  McpInput reader(fd, 4096);
  std::string line;
  for (size_t length : {1u, 4095u, 4096u, 4097u, 10000u}) {
    ASSERT_EQ(reader.read_line(line), McpInput::Line::Read);
    EXPECT_EQ(line, std::string(length, 'a'));
  }
  EXPECT_EQ(reader.read_line(line), McpInput::Line::TooLong);
  EXPECT_TRUE(line.empty());
  ASSERT_EQ(reader.read_line(line), McpInput::Line::Read);
  EXPECT_EQ(line, "tail");
  EXPECT_EQ(reader.read_line(line), McpInput::Line::End);
  ::close(fd);
}

TEST(ServeTest, MissingStandardInputReadsAsEmpty) {
  testing::FakeBackend backend;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int closed = pipe_fds[0];
  ::close(closed);
  EXPECT_TRUE(serve_mcp(backend, closed, pipe_fds[1]));
  ::close(pipe_fds[1]);
}

TEST(ServeTest, ClosedOutputEndsTheLoopWithTheWriteError) {
  base::testing::ScratchFolder scratch;
  put_file(scratch / "in", ping_of_size(40, 1) + "\n" + ping_of_size(40, 2) + "\n");
  const int in = ::open((scratch / "in").c_str(), O_RDONLY | O_CLOEXEC);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  testing::FakeBackend backend;
  auto outcome = serve_mcp(backend, in, pipe_fds[1]);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), "Broken pipe (os error 32)");
  ::close(pipe_fds[1]);
  ::close(in);
}

}  // namespace
}  // namespace qm::mcp
