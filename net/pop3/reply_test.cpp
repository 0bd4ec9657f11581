#include "net/pop3/reply.h"

#include <gtest/gtest.h>

namespace qm::net::pop3 {
namespace {

TEST(Pop3Reply, StatusLines) {
  const struct {
    std::string line;
    std::expected<Pop3Reply, NetError> reply;
  } cases[] = {
      {"+OK", Pop3Reply{true, ""}},
      {"+OK  2 messages ", Pop3Reply{true, "2 messages"}},
      {"+OKAY", Pop3Reply{true, "AY"}},
      {"-ERR", Pop3Reply{false, ""}},
      {"-ERR [IN-USE] busy", Pop3Reply{false, "[IN-USE] busy"}},
      {"+ok", std::unexpected(net_error(NetErrorKind::Protocol, "unexpected POP3 reply: +ok"))},
      {"", std::unexpected(net_error(NetErrorKind::Protocol, "unexpected POP3 reply: "))},
      {"* " + std::string(300, 'x'),
       std::unexpected(
           net_error(NetErrorKind::Protocol, "unexpected POP3 reply: * " + std::string(198, 'x')))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_pop3_reply(c.line), c.reply);
  }
}

Pop3MultilineReader reader_of(uint64_t bytes, uint64_t lines = 0) {
  Pop3MultilineReader reader;
  reader.byte_limit = bytes;
  reader.line_limit = lines;
  return reader;
}

TEST(Pop3Reply, MultilineAnswers) {
  Pop3MultilineReader reader = reader_of(100);
  for (const char* line : {"..", ".x", "", "."}) ASSERT_TRUE(add_multiline_line(reader, line));
  EXPECT_TRUE(reader.done);
  EXPECT_EQ(reader.bytes, ".\r\nx\r\n\r\n");

  // Exactly the limit is accepted, one byte more is not.
  Pop3MultilineReader exact = reader_of(10);
  EXPECT_TRUE(add_multiline_line(exact, "12345678"));
  Pop3MultilineReader over = reader_of(10);
  EXPECT_EQ(add_multiline_line(over, "123456789").error(),
            net_error(NetErrorKind::TooLarge, "POP3 answer larger than 10 bytes"));
  Pop3MultilineReader lines = reader_of(100, 2);
  EXPECT_TRUE(add_multiline_line(lines, "a") && add_multiline_line(lines, "b"));
  EXPECT_FALSE(add_multiline_line(lines, "c"));
}

TEST(Pop3Reply, UidlAndListLines) {
  const struct {
    std::string line;
    std::optional<Pop3UidlEntry> entry;
  } uidl[] = {
      {"1 abc", Pop3UidlEntry{1, "abc"}},
      {"+2 id third", Pop3UidlEntry{2, "id"}},
      {"0 abc", std::nullopt},
      {"3", std::nullopt},
      {"4 " + std::string(71, 'a'), std::nullopt},
      {"4 " + std::string(70, 'a'), Pop3UidlEntry{4, std::string(70, 'a')}},
      {"5 caf\xC3\xA9", std::nullopt},
      {"4294967296 x", std::nullopt},
      {"x 1", std::nullopt},
  };
  for (const auto& c : uidl) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_uidl_line(c.line), c.entry);
  }
  EXPECT_EQ(parse_list_line("0 12"), (Pop3ListEntry{0, 12}));
  EXPECT_EQ(parse_list_line("+3 +18446744073709551615"), (Pop3ListEntry{3, UINT64_MAX}));
  EXPECT_EQ(parse_list_line("a 12"), std::nullopt);
  EXPECT_EQ(parse_list_line("1"), std::nullopt);
}

TEST(Pop3Reply, RepeatedUniqueIdsAnywhereAreDropped) {
  const struct {
    const char* name;
    std::vector<Pop3UidlEntry> in;
    std::vector<Pop3UidlEntry> out;
  } cases[] = {
      {"a number twice: the first wins", {{5, "a"}, {5, "b"}}, {{5, "a"}}},
      {"neighbours with one id", {{8, "x"}, {7, "x"}}, {{7, "x"}}},
      {"one id far apart", {{9, "a"}, {7, "a"}, {8, "b"}}, {{7, "a"}, {8, "b"}}},
      {"sorted by number", {{3, "c"}, {1, "a"}, {2, "b"}}, {{1, "a"}, {2, "b"}, {3, "c"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unique_uidl_entries(c.in), c.out);
  }
}

TEST(Pop3Reply, LoginErrors) {
  EXPECT_EQ(pop3_login_error("[in-use] mailbox locked"),
            net_error(NetErrorKind::Refused, "mailbox locked"));
  EXPECT_EQ(pop3_login_error("[SYS/TEMP] try later"),
            net_error(NetErrorKind::Refused, "try later"));
  EXPECT_EQ(pop3_login_error("[AUTH]"),
            net_error(NetErrorKind::Auth, "the server rejected the login"));
  EXPECT_EQ(pop3_login_error(""), net_error(NetErrorKind::Auth, "the server rejected the login"));
  EXPECT_EQ(pop3_login_error("bad [x]"), net_error(NetErrorKind::Auth, "bad [x]"));
  EXPECT_EQ(sasl_words_of_capability({"USER", "SASL PLAIN LOGIN", "sasl XOAUTH2", "SASLX A"}),
            (std::vector<std::string>{"PLAIN", "LOGIN", "XOAUTH2"}));
}

}  // namespace
}  // namespace qm::net::pop3
