#include "net/autoconfig.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/number_text.h"
#include "net/placeholders.h"

namespace qm::net {
namespace {

constexpr size_t kMaxDocument = 1048576;

bool has_control(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    if (base::is_control(base::decode_utf8(text, pos))) return true;
  }
  return false;
}

// The trimmed text of the first child named `name`.
std::optional<std::string> child_value(const XmlElement& e, std::string_view name) {
  const XmlElement* c = e.child(name);
  if (c == nullptr) return std::nullopt;
  return std::string(base::trim_white_space(c->text));
}

uint16_t default_port(ServerKind kind, model::Security security) {
  const bool tls = security == model::Security::Tls;
  switch (kind) {
    case ServerKind::Imap:
      return tls ? 993 : 143;
    case ServerKind::Pop3:
      return tls ? 995 : 110;
    default:
      return tls ? 465 : 587;
  }
}

}  // namespace

bool is_host_name(std::string_view text) {
  if (text.empty() || text.size() > 253 || text.front() == '-' || text.front() == '.') return false;
  char previous = 0;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.';
    if (!ok || (c == '.' && previous == '.')) return false;
    previous = c;
  }
  return true;
}

std::string expand_autoconfig_placeholders(std::string_view text, std::string_view address) {
  const size_t at = address.rfind('@');
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = at == std::string_view::npos ? "" : address.substr(at + 1);
  std::string out(text);
  replace_placeholder(out, "%EMAILADDRESS%", address);
  replace_placeholder(out, "%EMAILLOCALPART%", local);
  replace_placeholder(out, "%EMAILDOMAIN%", domain);
  return out;
}

std::optional<DiscoveredServer> read_autoconfig_server(const XmlElement& element,
                                                       std::string_view address) {
  DiscoveredServer s;
  const std::string* type = element.attribute("type");
  if (type == nullptr) return std::nullopt;
  const std::string kind = base::ascii_lower(base::trim_white_space(*type));
  if (kind == "imap") {
    s.kind = ServerKind::Imap;
  } else if (kind == "pop3") {
    s.kind = ServerKind::Pop3;
  } else if (kind == "smtp") {
    s.kind = ServerKind::Smtp;
  } else {
    return std::nullopt;
  }
  const auto host = child_value(element, "hostname");
  if (!host) return std::nullopt;
  s.host = base::ascii_lower(expand_autoconfig_placeholders(*host, address));
  if (!is_host_name(s.host)) return std::nullopt;
  const std::string socket_type =
      base::ascii_upper(child_value(element, "socketType").value_or("SSL"));
  if (socket_type == "SSL" || socket_type == "TLS") {
    s.security = model::Security::Tls;
  } else if (socket_type == "STARTTLS") {
    s.security = model::Security::StartTls;
  } else if (socket_type == "PLAIN") {
    s.security = model::Security::None;
  } else {
    return std::nullopt;
  }
  const auto port = parse_port(child_value(element, "port").value_or(""));
  s.port = port && *port != 0 ? *port : default_port(s.kind, s.security);
  if (const auto user = child_value(element, "username")) {
    std::string expanded = expand_autoconfig_placeholders(*user, address);
    if (!has_control(expanded) && base::count_scalars(expanded) <= 512)
      s.username = std::move(expanded);
  }
  for (const auto& c : element.children) {
    if (c.name != "authentication") continue;
    const std::string_view method = base::trim_white_space(c.text);
    if (!method.empty()) s.auth.emplace_back(method);
  }
  s.verified = true;
  return s;
}

std::expected<AutoconfigDocument, NetError> parse_autoconfig(std::string_view body,
                                                             std::string_view address) {
  if (body.size() > kMaxDocument)
    return std::unexpected(net_error(NetErrorKind::TooLarge, "autoconfig document"));
  if (!base::is_valid_utf8(body))
    return std::unexpected(net_error(NetErrorKind::Protocol, "invalid XML: not UTF-8"));
  auto root = read_xml(body);
  if (!root) return std::unexpected(root.error());
  if (root->name != "clientConfig") {
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "not a clientConfig document (<" + root->name + ">)"));
  }
  const XmlElement* provider = root->child("emailProvider");
  if (provider == nullptr)
    return std::unexpected(net_error(NetErrorKind::Protocol, "no emailProvider"));
  AutoconfigDocument doc;
  if (const auto name = child_value(*provider, "displayName"); name && !has_control(*name))
    doc.display_name = std::string(base::truncate_scalars(*name, 200));
  for (const auto& c : provider->children) {
    const bool incoming = c.name == "incomingServer";
    if (!incoming && c.name != "outgoingServer") continue;
    auto server = read_autoconfig_server(c, address);
    if (!server) continue;
    if (incoming && server->kind != ServerKind::Smtp) doc.incoming.push_back(std::move(*server));
    if (!incoming && server->kind == ServerKind::Smtp) doc.outgoing.push_back(std::move(*server));
  }
  if (doc.incoming.empty() && doc.outgoing.empty()) {
    return std::unexpected(
        net_error(NetErrorKind::Protocol, "the autoconfig document lists no usable server"));
  }
  return doc;
}

model::ServerSettings server_settings_from_discovery(const DiscoveredServer& server) {
  model::ServerSettings s;
  s.host = server.host;
  s.port = server.port;
  s.security = server.security;
  s.username = server.username;
  if (!server.auth.empty()) s.auth = server.auth.front();
  s.allow_plaintext_auth = false;
  return s;
}

}  // namespace qm::net
