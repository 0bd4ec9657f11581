#pragma once

// For tests: dnsmasq answering on a free loopback port from the records it is given
// (--srv-host=… arguments) and nothing else.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/testing/peer_process.h"

namespace qm::net::testing {

inline constexpr const char* kDnsmasq = "/usr/sbin/dnsmasq";

struct Dnsmasq {
  PeerProcess process;
  uint16_t port = 0;
};

// Serves `local_domain` from `records`; nothing when it could not be started.
std::optional<Dnsmasq> start_dnsmasq(const std::string& local_domain,
                                     const std::vector<std::string>& records);

// A UDP port on loopback that was free a moment ago.
uint16_t free_udp_port();

}  // namespace qm::net::testing
