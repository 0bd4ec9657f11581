#pragma once

// A small DNS client for SRV questions (class IN): one query to one recursive resolver
// over UDP with a random id, repeated over TCP when the answer is truncated, with the
// answer checked strictly. No cache, no search list, no system resolver library.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/duration.h"
#include "net/net_error.h"

namespace qm::net {

// An IP address (v4 or v6, without brackets) and a port.
struct SocketAddress {
  std::string ip;
  uint16_t port = 53;

  friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

// "192.0.2.1:53" or "[2001:db8::1]:53".
std::string socket_address_text(const SocketAddress& address);

struct DnsResolver {
  Duration timeout{3, 0};  // per attempt, and for the TCP repetition; at least 10 ms
  SocketAddress server;
  uint8_t attempts = 2;  // UDP sends; 0 counts as 1
};

struct SrvRecord {
  std::string target;  // lower case, no trailing dot; empty for "."
  uint16_t priority = 0;
  uint16_t weight = 0;
  uint16_t port = 0;

  friend bool operator==(const SrvRecord&, const SrvRecord&) = default;
};

using DnsId = std::array<uint8_t, 2>;
inline constexpr uint16_t kTypeSrv = 33;

// The SRV records of `name`, ordered by sort_srv_records; possibly none.
std::expected<std::vector<SrvRecord>, NetError> dns_query(const DnsResolver& resolver,
                                                          std::string_view name);

// Trimmed, without trailing dots, ASCII lower case; InvalidInput "not a DNS name: `{}`"
// when empty, too long, with an empty or too long label, or a byte other than a letter,
// digit, "-" or "_".
std::expected<std::string, NetError> normalize_dns_name(std::string_view name);

// One query message asking recursion, with an EDNS(0) record offering 1232 bytes.
std::expected<std::string, NetError> build_dns_query(DnsId id, std::string_view name,
                                                     uint16_t type);

// The SRV records of the answer section, in answer order. Name error (RCODE 3) gives
// none; TC is TooLarge "DNS answer truncated"; other faults are Protocol "malformed DNS
// answer: …", SERVFAIL and REFUSED have their own texts.
std::expected<std::vector<SrvRecord>, NetError> parse_dns_answer(std::string_view message, DnsId id,
                                                                 std::string_view name,
                                                                 uint16_t type);

// The (lower-cased) name at `pos` and the position after it, following compression
// pointers at most 32 times.
std::expected<std::pair<std::string, size_t>, NetError> read_dns_name(std::string_view message,
                                                                      size_t pos);

// Priority ascending, then weight descending, then target by bytes; stable.
void sort_srv_records(std::vector<SrvRecord>& records);

// The first nameserver of a resolv.conf file, with port 53.
std::optional<SocketAddress> first_nameserver(const std::string& resolv_conf_path);

}  // namespace qm::net
