#include "mailfiles/mbox_writer.h"

#include <gtest/gtest.h>

#include "mailfiles/mbox_reader.h"

namespace qm::mailfiles {
namespace {

std::string written(std::string_view sender, int64_t time, std::string_view bytes) {
  std::string out;
  write_mbox_message(out, sender, time, bytes);
  return out;
}

TEST(MboxWriter, AsctimeText) {
  const struct {
    int64_t unix;
    const char* want;
  } cases[] = {
      {0, "Thu Jan  1 00:00:00 1970"},         {1'700'000'000, "Tue Nov 14 22:13:20 2023"},
      {-1, "Wed Dec 31 23:59:59 1969"},        {INT64_MIN, "Mon Jan  1 00:00:00 1"},
      {INT64_MAX, "Fri Dec 31 23:59:59 9999"},
  };
  for (const auto& c : cases) EXPECT_EQ(asctime_text(c.unix), c.want) << c.unix;
}

TEST(MboxWriter, SeparatorSender) {
  const struct {
    std::string sender;
    std::string want;
  } cases[] = {
      {"a@b.org", "From a@b.org Thu Jan  1 00:00:00 1970\n"},
      {"", "From MAILER-DAEMON Thu Jan  1 00:00:00 1970\n"},
      {"odd name\t@x\x01", "From odd_name_@x_ Thu Jan  1 00:00:00 1970\n"},
      {"a\u00a0b", "From a_b Thu Jan  1 00:00:00 1970\n"},
      {std::string(300, 's'), "From " + std::string(256, 's') + " Thu Jan  1 00:00:00 1970\n"},
  };
  for (const auto& c : cases) {
    const std::string out = written(c.sender, 0, "");
    EXPECT_EQ(out, c.want + "\n") << c.sender;
  }
}

TEST(MboxWriter, QuotingAndLineEnds) {
  const struct {
    const char* name;
    std::string bytes;
    std::string body;
  } cases[] = {
      {"plain", "A: 1\n\nbody\n", "A: 1\n\nbody\n\n"},
      {"quoted lines", "A: 1\n\nFrom x\n>From y\n> From z\nFrom\n",
       "A: 1\n\n>From x\n>>From y\n> From z\nFrom\n\n"},
      {"CR LF", "A: 1\r\n\r\nx\r\n", "A: 1\n\nx\n\n"},
      {"lone CR kept", "A: 1\r\n\r\nx\ry", "A: 1\n\nx\ry\n\n"},
      {"no final line end", "A: 1\n\nlast", "A: 1\n\nlast\n\n"},
      {"empty", "", "\n"},
  };
  for (const auto& c : cases) {
    const std::string out = written("s", 0, c.bytes);
    const std::string head = "From s Thu Jan  1 00:00:00 1970\n";
    ASSERT_TRUE(out.starts_with(head)) << c.name;
    EXPECT_EQ(out.substr(head.size()), c.body) << c.name;
  }
}

TEST(MboxWriter, ReaderRestoresWhatTheWriterWrote) {
  const std::vector<std::string> messages = {
      "A: 1\n\nFrom x\n>From y\n>>From z\n\nFrom w Thu Jan  1 00:00:00 1970\n",
      "B: 2\n\n\n\n",
      "",
      "C: 3\n\nend\n",
  };
  std::string file;
  for (const std::string& m : messages) write_mbox_message(file, "me@x", 1'000, m);
  MboxReader reader = MboxReader::over_bytes(file);
  for (const std::string& m : messages) {
    auto next = reader.next();
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->bytes, m);
    EXPECT_EQ(parse_from_line(*(*next)->from_line).date->unix, 1'000);
  }
  auto end = reader.next();
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
}

}  // namespace
}  // namespace qm::mailfiles
