#include "net/testing/dnsmasq.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace qm::net::testing {

uint16_t free_udp_port() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::optional<Dnsmasq> start_dnsmasq(const std::string& local_domain,
                                     const std::vector<std::string>& records) {
  using namespace std::chrono_literals;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const uint16_t port = free_udp_port();
    std::vector<std::string> argv = {kDnsmasq,
                                     "-k",
                                     "--port=" + std::to_string(port),
                                     "--listen-address=127.0.0.1",
                                     "--bind-interfaces",
                                     "--no-resolv",
                                     "--no-hosts",
                                     "-C",
                                     "/dev/null",
                                     "--pid-file=",
                                     "--log-facility=-",
                                     "--local=/" + local_domain + "/"};
    argv.insert(argv.end(), records.begin(), records.end());
    auto process = PeerProcess::start(argv);
    if (!process) return std::nullopt;
    // dnsmasq reports the end of its start-up in its log.
    if (!process->wait_for_line("dnsmasq", 5s) ||
        process->output().find("failed") != std::string::npos)
      continue;
    process->wait_for_line("dnsmasq[", 300ms);
    std::this_thread::sleep_for(100ms);
    return Dnsmasq{std::move(*process), port};
  }
  return std::nullopt;
}

}  // namespace qm::net::testing
