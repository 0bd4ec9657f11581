#include "net/net_error.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include <fmt/core.h>

namespace qm::net {

namespace {

NetError make(NetErrorKind kind, std::string text, std::string detail = {}, uint16_t status = 0) {
  NetError e;
  e.kind = kind;
  e.text = std::move(text);
  e.detail = std::move(detail);
  e.status = status;
  return e;
}

}  // namespace

NetError net_error(NetErrorKind kind, std::string text) {
  return make(kind, std::move(text));
}

NetError closed_error() {
  return make(NetErrorKind::Closed, {});
}

NetError http_error(uint16_t status, std::string body_text) {
  return make(NetErrorKind::Http, std::move(body_text), {}, status);
}

NetError jmap_error(std::string type, std::string description) {
  return make(NetErrorKind::Jmap, std::move(type), std::move(description));
}

NetError oauth_error(std::string code, std::string description) {
  return make(NetErrorKind::OAuth, std::move(code), std::move(description));
}

std::string format_net_error(const NetError& e) {
  switch (e.kind) {
    case NetErrorKind::Connect:
      return "cannot connect: " + e.text;
    case NetErrorKind::Timeout:
      return "timed out: " + e.text;
    case NetErrorKind::Closed:
      return "connection closed by the server";
    case NetErrorKind::Io:
      return "network error: " + e.text;
    case NetErrorKind::Tls:
      return "TLS error: " + e.text;
    case NetErrorKind::Auth:
      return "authentication failed: " + e.text;
    case NetErrorKind::Protocol:
      return "protocol error: " + e.text;
    case NetErrorKind::Refused:
      return "the server refused the command: " + e.text;
    case NetErrorKind::Rejected:
      return "the server rejected the command as invalid: " + e.text;
    case NetErrorKind::Unsupported:
      return "not supported by the server: " + e.text;
    case NetErrorKind::TooLarge:
      return "response too large: " + e.text;
    case NetErrorKind::Http:
      return fmt::format("HTTP {}: {}", e.status, e.text);
    case NetErrorKind::Jmap:
      return fmt::format("JMAP {}: {}", e.text, e.detail);
    case NetErrorKind::OAuth:
      return fmt::format("OAuth {}: {}", e.text, e.detail);
    case NetErrorKind::Plaintext:
      return "refusing to send credentials over an unencrypted connection: " + e.text;
    case NetErrorKind::InvalidInput:
      return "invalid input: " + e.text;
  }
  return e.text;
}

void PrintTo(const NetError& error, std::ostream* out) {
  *out << "NetError(" << static_cast<int>(error.kind) << ", \"" << format_net_error(error) << "\")";
}

std::string os_error_text(int error_number) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in `buffer`.
  const char* text = strerror_r(error_number, buffer, sizeof buffer);
  return fmt::format("{} (os error {})", text, error_number);
}

NetError net_error_from_io(int error_number) {
  switch (error_number) {
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
      return closed_error();
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETIMEDOUT:
      return net_error(NetErrorKind::Timeout, os_error_text(error_number));
    default:
      return net_error(NetErrorKind::Io, os_error_text(error_number));
  }
}

}  // namespace qm::net
