#include "net/dns_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>

#include <fmt/core.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/connection.h"
#include "net/random.h"

namespace qm::net {
namespace {

constexpr size_t kMaxAnswers = 512;
constexpr int kMaxPointers = 32;
constexpr uint16_t kClassIn = 1;

std::unexpected<NetError> malformed(std::string_view what) {
  return std::unexpected(
      net_error(NetErrorKind::Protocol, "malformed DNS answer: " + std::string(what)));
}

// A bounds-checked reader of big-endian fields.
struct Cursor {
  std::string_view bytes;
  size_t pos = 0;
  bool u16(uint16_t& out) {
    if (bytes.size() < 2 || pos > bytes.size() - 2) return false;
    out = static_cast<uint16_t>(static_cast<uint8_t>(bytes[pos]) << 8 |
                                static_cast<uint8_t>(bytes[pos + 1]));
    pos += 2;
    return true;
  }
  bool skip(size_t n) {
    if (n > bytes.size() - pos) return false;
    pos += n;
    return true;
  }
};

void put_u16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}

// The address as a sockaddr; false when it is no IP literal.
bool to_sockaddr(const SocketAddress& a, sockaddr_storage& out, socklen_t& len) {
  out = {};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
  if (inet_pton(AF_INET, a.ip.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(a.port);
    len = sizeof *v4;
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
  if (inet_pton(AF_INET6, a.ip.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(a.port);
    len = sizeof *v6;
    return true;
  }
  return false;
}

// The matching datagram of the UDP exchange.
std::expected<std::string, NetError> exchange_udp(const DnsResolver& r, Duration timeout,
                                                  const std::string& query, DnsId id) {
  const std::string server_text = socket_address_text(r.server);
  sockaddr_storage addr;
  socklen_t len;
  if (!to_sockaddr(r.server, addr, len)) {
    return std::unexpected(net_error(NetErrorKind::Connect,
                                     "DNS server " + server_text + ": " + os_error_text(EINVAL)));
  }
  Socket s(::socket(addr.ss_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_storage any{};
  any.ss_family = addr.ss_family;
  if (!s.is_open() || ::bind(s.get(), reinterpret_cast<sockaddr*>(&any), len) != 0)
    return std::unexpected(net_error(NetErrorKind::Connect, "DNS socket: " + os_error_text(errno)));
  if (::connect(s.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    return std::unexpected(net_error(NetErrorKind::Connect,
                                     "DNS server " + server_text + ": " + os_error_text(errno)));
  }
  std::string buffer(4096, '\0');
  const unsigned attempts = r.attempts == 0 ? 1 : r.attempts;
  for (unsigned attempt = 0; attempt < attempts; ++attempt) {
    if (::send(s.get(), query.data(), query.size(), MSG_NOSIGNAL) < 0)
      return std::unexpected(net_error(NetErrorKind::Io, "DNS send: " + os_error_text(errno)));
    const Deadline deadline = deadline_after(timeout);
    for (;;) {
      if (!wait_for_socket(s.get(), POLLIN, deadline)) break;
      const ssize_t n = ::recv(s.get(), buffer.data(), buffer.size(), 0);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        if (errno == ESHUTDOWN) continue;
        return std::unexpected(net_error(NetErrorKind::Io, "DNS receive: " + os_error_text(errno)));
      }
      if (n < 2 || static_cast<uint8_t>(buffer[0]) != id[0] ||
          static_cast<uint8_t>(buffer[1]) != id[1]) {
        continue;
      }
      return buffer.substr(0, static_cast<size_t>(n));
    }
  }
  return std::unexpected(
      net_error(NetErrorKind::Timeout, "no answer from the DNS server " + server_text));
}

std::expected<std::string, NetError> exchange_tcp(const DnsResolver& r, Duration timeout,
                                                  const std::string& query) {
  sockaddr_storage addr;
  socklen_t len;
  to_sockaddr(r.server, addr, len);
  auto socket = connect_socket(addr.ss_family, reinterpret_cast<sockaddr*>(&addr), len, timeout);
  if (!socket) {
    return std::unexpected(net_error(
        NetErrorKind::Connect,
        "DNS server " + socket_address_text(r.server) + " (TCP): " + socket.error().text));
  }
  Connection c;
  c.socket = std::move(*socket);
  c.options.io_timeout = timeout;
  c.read_timeout = timeout;
  std::string framed;
  put_u16(framed, static_cast<uint16_t>(query.size()));
  framed += query;
  if (auto sent = send_bytes(c, framed); !sent) return std::unexpected(sent.error());
  auto length = read_exact_bytes(c, 2);
  if (!length) return std::unexpected(length.error());
  const size_t n = static_cast<uint8_t>((*length)[0]) << 8 | static_cast<uint8_t>((*length)[1]);
  auto answer = read_exact_bytes(c, n);
  close_connection(c);
  return answer;
}

}  // namespace

std::string socket_address_text(const SocketAddress& a) {
  if (a.ip.find(':') != std::string::npos) return fmt::format("[{}]:{}", a.ip, a.port);
  return fmt::format("{}:{}", a.ip, a.port);
}

std::expected<std::string, NetError> normalize_dns_name(std::string_view name) {
  std::string_view n = base::trim_white_space(name);
  while (!n.empty() && n.back() == '.') n.remove_suffix(1);
  std::string out = base::ascii_lower(n);
  bool ok = !out.empty() && out.size() <= 253;
  size_t label = 0;
  for (size_t i = 0; ok && i <= out.size(); ++i) {
    if (i == out.size() || out[i] == '.') {
      ok = label > 0 && label <= 63;
      label = 0;
      continue;
    }
    const char c = out[i];
    ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    ++label;
  }
  if (!ok) {
    return std::unexpected(
        net_error(NetErrorKind::InvalidInput, fmt::format("not a DNS name: `{}`", name)));
  }
  return out;
}

std::expected<std::string, NetError> build_dns_query(DnsId id, std::string_view name,
                                                     uint16_t type) {
  auto normalized = normalize_dns_name(name);
  if (!normalized) return std::unexpected(normalized.error());
  std::string q;
  q.push_back(static_cast<char>(id[0]));
  q.push_back(static_cast<char>(id[1]));
  for (uint16_t v : {0x0100, 1, 0, 0, 1}) put_u16(q, v);
  std::string_view rest = *normalized;
  while (!rest.empty()) {
    const size_t dot = rest.find('.');
    const std::string_view label = rest.substr(0, dot);
    q.push_back(static_cast<char>(label.size()));
    q.append(label);
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  }
  q.push_back('\0');
  put_u16(q, type);
  put_u16(q, kClassIn);
  q.push_back('\0');  // the OPT record's owner: the root
  for (uint16_t v : {41, 1232, 0, 0, 0}) put_u16(q, v);
  return q;
}

std::expected<std::pair<std::string, size_t>, NetError> read_dns_name(std::string_view message,
                                                                      size_t pos) {
  std::string name;
  size_t total = 0;
  int pointers = 0;
  std::optional<size_t> after;
  for (;;) {
    if (pos >= message.size()) return malformed("name runs past the end");
    const auto b = static_cast<uint8_t>(message[pos]);
    if ((b & 0xC0) == 0xC0) {
      if (pos + 1 >= message.size()) return malformed("pointer runs past the end");
      if (++pointers > kMaxPointers) return malformed("compression loop");
      if (!after) after = pos + 2;
      pos = static_cast<size_t>(b & 0x3F) << 8 | static_cast<uint8_t>(message[pos + 1]);
      continue;
    }
    if ((b & 0xC0) != 0) return malformed("unknown label type");
    if (b == 0) return std::make_pair(std::move(name), after ? *after : pos + 1);
    if (pos + 1 + b > message.size()) return malformed("label runs past the end");
    total += b + 1u;
    if (total > 255) return malformed("name too long");
    if (!name.empty()) name.push_back('.');
    name += base::ascii_lower(base::to_valid_utf8(message.substr(pos + 1, b)));
    pos += 1 + b;
  }
}

std::expected<std::vector<SrvRecord>, NetError> parse_dns_answer(std::string_view message, DnsId id,
                                                                 std::string_view name,
                                                                 uint16_t type) {
  if (message.size() < 2) return malformed("too short");
  if (static_cast<uint8_t>(message[0]) != id[0] || static_cast<uint8_t>(message[1]) != id[1])
    return malformed("wrong id");
  Cursor in{message, 2};
  uint16_t flags, qdcount, ancount, nscount, arcount;
  if (!in.u16(flags)) return malformed("too short");
  if ((flags & 0x8000) == 0) return malformed("not a response");
  if (((flags >> 11) & 0xF) != 0) return malformed("unexpected opcode");
  if (!in.u16(qdcount) || !in.u16(ancount) || !in.u16(nscount) || !in.u16(arcount))
    return malformed("too short");
  if (flags & 0x0200)
    return std::unexpected(net_error(NetErrorKind::TooLarge, "DNS answer truncated"));
  switch (const int rcode = flags & 0xF) {
    case 0:
      break;
    case 3:
      return std::vector<SrvRecord>{};
    case 2:
      return std::unexpected(net_error(NetErrorKind::Protocol, "the DNS server failed (SERVFAIL)"));
    case 5:
      return std::unexpected(net_error(NetErrorKind::Refused, "the DNS server refused the query"));
    default:
      return std::unexpected(
          net_error(NetErrorKind::Protocol, "DNS error code " + std::to_string(rcode)));
  }
  auto asked = normalize_dns_name(name);
  if (!asked) return std::unexpected(asked.error());
  if (qdcount != 1) return malformed("question count");
  auto qname = read_dns_name(message, in.pos);
  if (!qname) return std::unexpected(qname.error());
  in.pos = qname->second;
  uint16_t qtype, qclass;
  if (!in.u16(qtype) || !in.u16(qclass)) return malformed("too short");
  if (qname->first != *asked || qtype != type) return malformed("answers another question");

  std::vector<SrvRecord> records;
  for (size_t i = 0; i < std::min<size_t>(ancount, kMaxAnswers); ++i) {
    auto owner = read_dns_name(message, in.pos);
    if (!owner) return std::unexpected(owner.error());
    in.pos = owner->second;
    uint16_t rtype, rclass, ttl_high, ttl_low, rdlength;
    if (!in.u16(rtype) || !in.u16(rclass) || !in.u16(ttl_high) || !in.u16(ttl_low) ||
        !in.u16(rdlength)) {
      return malformed("too short");
    }
    const size_t data_at = in.pos;
    if (rdlength > message.size() - data_at) return malformed("record data runs past the end");
    if (type == kTypeSrv && rtype == kTypeSrv && rclass == kClassIn) {
      if (rdlength < 7) return malformed("short SRV record");
      SrvRecord r;
      Cursor data{message, data_at};
      data.u16(r.priority);
      data.u16(r.weight);
      data.u16(r.port);
      auto target = read_dns_name(message, data.pos);
      if (!target) return std::unexpected(target.error());
      if (target->second > data_at + rdlength) return malformed("SRV target runs past its record");
      r.target = std::move(target->first);
      records.push_back(std::move(r));
    }
    in.pos = data_at + rdlength;
  }
  return records;
}

void sort_srv_records(std::vector<SrvRecord>& records) {
  std::stable_sort(records.begin(), records.end(), [](const SrvRecord& a, const SrvRecord& b) {
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.target < b.target;
  });
}

std::expected<std::vector<SrvRecord>, NetError> dns_query(const DnsResolver& resolver,
                                                          std::string_view name) {
  auto id_bytes = random_bytes(2);
  if (!id_bytes) return std::unexpected(net_error(NetErrorKind::Io, "no random numbers"));
  const DnsId id = {static_cast<uint8_t>((*id_bytes)[0]), static_cast<uint8_t>((*id_bytes)[1])};
  auto query = build_dns_query(id, name, kTypeSrv);
  if (!query) return std::unexpected(query.error());
  const Duration timeout =
      duration_millis(resolver.timeout) < 10 ? Duration::from_millis(10) : resolver.timeout;
  auto answer = exchange_udp(resolver, timeout, *query, id);
  if (!answer) return std::unexpected(answer.error());
  auto records = parse_dns_answer(*answer, id, name, kTypeSrv);
  if (!records && records.error() == net_error(NetErrorKind::TooLarge, "DNS answer truncated")) {
    auto full = exchange_tcp(resolver, timeout, *query);
    if (!full) return std::unexpected(full.error());
    records = parse_dns_answer(*full, id, name, kTypeSrv);
  }
  if (records) sort_srv_records(*records);
  return records;
}

std::optional<SocketAddress> first_nameserver(const std::string& resolv_conf_path) {
  std::ifstream in(resolv_conf_path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view l = base::trim_white_space(line);
    if (!l.starts_with("nameserver")) continue;
    std::string_view ip = base::trim_white_space(l.substr(10));
    ip = ip.substr(0, ip.find_first_of(" \t#;%"));
    SocketAddress address{std::string(ip), 53};
    sockaddr_storage addr;
    socklen_t len;
    if (to_sockaddr(address, addr, len)) return address;
  }
  return std::nullopt;
}

}  // namespace qm::net
