#include "net/net_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "net/duration.h"
#include "net/number_text.h"

namespace qm::net {
namespace {

TEST(NetError, MessagesPutThePayloadAfterTheKindsPrefix) {
  const struct {
    NetError error;
    const char* message;
  } cases[] = {
      {net_error(NetErrorKind::Connect, "a"), "cannot connect: a"},
      {net_error(NetErrorKind::Timeout, "a"), "timed out: a"},
      {closed_error(), "connection closed by the server"},
      {net_error(NetErrorKind::Io, "a"), "network error: a"},
      {net_error(NetErrorKind::Tls, "a"), "TLS error: a"},
      {net_error(NetErrorKind::Auth, "a"), "authentication failed: a"},
      {net_error(NetErrorKind::Protocol, "a"), "protocol error: a"},
      {net_error(NetErrorKind::Refused, "a"), "the server refused the command: a"},
      {net_error(NetErrorKind::Rejected, "a"), "the server rejected the command as invalid: a"},
      {net_error(NetErrorKind::Unsupported, "a"), "not supported by the server: a"},
      {net_error(NetErrorKind::TooLarge, "a"), "response too large: a"},
      {http_error(404, "Not Found"), "HTTP 404: Not Found"},
      {http_error(500, ""), "HTTP 500: "},
      {jmap_error("serverFail", "down"), "JMAP serverFail: down"},
      {oauth_error("invalid_grant", ""), "OAuth invalid_grant: "},
      {net_error(NetErrorKind::Plaintext, "a"),
       "refusing to send credentials over an unencrypted connection: a"},
      {net_error(NetErrorKind::InvalidInput, "{}"), "invalid input: {}"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_net_error(c.error), c.message);
}

TEST(NetError, SystemErrorsMapToKinds) {
  EXPECT_EQ(net_error_from_io(ECONNRESET), closed_error());
  EXPECT_EQ(net_error_from_io(EPIPE), closed_error());
  EXPECT_EQ(net_error_from_io(ECONNABORTED), closed_error());
  const NetError timeout = net_error_from_io(ETIMEDOUT);
  EXPECT_EQ(timeout.kind, NetErrorKind::Timeout);
  EXPECT_EQ(timeout.text, os_error_text(ETIMEDOUT));
  EXPECT_EQ(net_error_from_io(EAGAIN).kind, NetErrorKind::Timeout);
  const NetError refused = net_error_from_io(ECONNREFUSED);
  EXPECT_EQ(refused.kind, NetErrorKind::Io);
  EXPECT_NE(refused.text.find("(os error 111)"), std::string::npos) << refused.text;
}

TEST(NumberText, OnlyPlainDigitsThatFitAreNumbers) {
  const struct {
    const char* text;
    std::optional<uint64_t> decimal;
    std::optional<uint64_t> hex;
  } cases[] = {
      {"0", 0, 0},
      {"007", 7, 7},
      {"1a", std::nullopt, 26},
      {"FF", std::nullopt, 255},
      {"18446744073709551615", UINT64_MAX, std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"ffffffffffffffff", std::nullopt, UINT64_MAX},
      {"10000000000000000", 10000000000000000u, std::nullopt},
      {"+1", std::nullopt, std::nullopt},
      {"-1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_decimal(c.text), c.decimal) << c.text;
    EXPECT_EQ(parse_hex(c.text), c.hex) << c.text;
  }
  EXPECT_EQ(parse_port("65535"), 65535);
  EXPECT_EQ(parse_port("0"), 0);
  EXPECT_EQ(parse_port("65536"), std::nullopt);
  EXPECT_EQ(parse_port("+80"), std::nullopt);
}

TEST(Duration, MillisecondsRoundUpAndCap) {
  EXPECT_EQ(duration_millis({0, 0}), 0u);
  EXPECT_EQ(duration_millis({0, 1}), 1u);
  EXPECT_EQ(duration_millis({1, 1000000}), 1001u);
  EXPECT_EQ(duration_millis({1, 1000001}), 1002u);
  EXPECT_EQ(duration_millis({4294967, 295000000}), 4294967295u);
  EXPECT_EQ(duration_millis({4294967, 296000000}), 4294967295u);
  EXPECT_EQ(duration_millis({UINT64_MAX, 999999999}), 4294967295u);
}

}  // namespace
}  // namespace qm::net
