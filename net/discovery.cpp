#include "net/discovery.h"

#include <fmt/core.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/http_client.h"
#include "net/placeholders.h"

namespace qm::net {
namespace {

constexpr std::string_view kReservedNames[] = {
    "example.com", "example.net", "example.org", "example", "test", "invalid", "localhost"};

std::string without_trailing_dots(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return base::ascii_lower(text);
}

bool ends_with_label(std::string_view host, std::string_view domain) {
  return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                            host[host.size() - domain.size() - 1] == '.');
}

bool has_space_or_control(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    if (base::is_white_space(c) || base::is_control(c)) return true;
  }
  return false;
}

std::string_view kind_name(ServerKind kind) {
  switch (kind) {
    case ServerKind::Imap:
      return "IMAP";
    case ServerKind::Pop3:
      return "POP3";
    case ServerKind::Smtp:
      return "SMTP";
    case ServerKind::Jmap:
      return "JMAP";
  }
  return "";
}

// A plain server is kept, so that the user sees what the provider offers, but the
// result says that no credentials will go to it unless the user allows it.
void note_plain(const std::optional<DiscoveredServer>& server, std::vector<std::string>& notes) {
  if (!server || server->security != model::Security::None) return;
  notes.push_back(fmt::format(
      "the {} server {}:{} offers no TLS; credentials will not be sent to it unless you allow "
      "plain-text sign-in for the account",
      kind_name(server->kind), server->host, server->port));
}

}  // namespace

DiscoveryOptions system_discovery_options() {
  DiscoveryOptions options;
  options.dns_server = first_nameserver("/etc/resolv.conf");
  return options;
}

std::expected<std::string, NetError> address_domain(std::string_view address) {
  const std::string_view trimmed = base::trim_white_space(address);
  const size_t at = trimmed.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == trimmed.size() ||
      has_space_or_control(trimmed.substr(0, at))) {
    return std::unexpected(
        net_error(NetErrorKind::InvalidInput, fmt::format("not an email address: `{}`", trimmed)));
  }
  const std::string domain = base::ascii_lower(trimmed.substr(at + 1));
  if (!is_host_name(domain) || (domain.find('.') == std::string::npos && domain != "localhost")) {
    return std::unexpected(
        net_error(NetErrorKind::InvalidInput,
                  fmt::format("`{}` is not a domain name that can be looked up", domain)));
  }
  return domain;
}

bool is_reserved_domain(std::string_view domain) {
  const std::string d = without_trailing_dots(base::trim_white_space(domain));
  for (std::string_view reserved : kReservedNames) {
    if (ends_with_label(d, reserved)) return true;
  }
  return false;
}

bool is_within_domain(std::string_view host, std::string_view domain) {
  return ends_with_label(without_trailing_dots(host), without_trailing_dots(domain));
}

std::optional<AutoconfigDocument> fetch_autoconfig(std::string_view address,
                                                   std::string_view domain,
                                                   const DiscoveryOptions& options,
                                                   std::vector<std::string>& notes) {
  HttpSettings settings;
  settings.connection = options.connection;
  settings.user_agent = "Quillmere/0.1.1";
  settings.max_body = 1048576;
  settings.max_redirects = 5;
  for (const std::string& tmpl : options.autoconfig_urls) {
    std::string url = tmpl;
    replace_placeholder(url, "{domain}", domain);
    replace_placeholder(url, "{address}", percent_encode(address));
    if (url.size() < 8 ||
        !base::equals_ignore_ascii_case(std::string_view(url).substr(0, 8), "https://")) {
      notes.push_back(url + ": skipped (autoconfig is only read over HTTPS)");
      continue;
    }
    auto response =
        http_request(settings, "GET", url, {{"Accept", "application/xml, text/xml"}}, std::nullopt);
    if (!response) {
      notes.push_back(url + ": " + format_net_error(response.error()));
      continue;
    }
    if (response->status < 200 || response->status > 299) {
      notes.push_back(url + ": HTTP " + std::to_string(response->status));
      continue;
    }
    auto doc = parse_autoconfig(response->body, address);
    if (!doc) {
      notes.push_back(url + ": " + format_net_error(doc.error()));
      continue;
    }
    return std::move(*doc);
  }
  return std::nullopt;
}

SrvServers lookup_srv_settings(std::string_view address, std::string_view domain,
                               const DnsResolver& resolver, std::vector<std::string>& notes) {
  struct Row {
    std::string_view label;
    ServerKind kind;
    model::Security security;
  };
  static constexpr Row kRows[] = {
      {"_imaps", ServerKind::Imap, model::Security::Tls},
      {"_imap", ServerKind::Imap, model::Security::StartTls},
      {"_pop3s", ServerKind::Pop3, model::Security::Tls},
      {"_pop3", ServerKind::Pop3, model::Security::StartTls},
      {"_submissions", ServerKind::Smtp, model::Security::Tls},
      {"_submission", ServerKind::Smtp, model::Security::StartTls},
      {"_jmap", ServerKind::Jmap, model::Security::Tls},
  };
  SrvServers found;
  auto slot = [&found](ServerKind kind) -> std::optional<DiscoveredServer>& {
    switch (kind) {
      case ServerKind::Imap:
        return found.imap;
      case ServerKind::Pop3:
        return found.pop3;
      case ServerKind::Smtp:
        return found.smtp;
      case ServerKind::Jmap:
        return found.jmap;
    }
    return found.jmap;
  };
  for (const Row& row : kRows) {
    if (slot(row.kind)) continue;
    const std::string question = std::string(row.label) + "._tcp." + std::string(domain);
    auto records = dns_query(resolver, question);
    if (!records) {
      const NetErrorKind kind = records.error().kind;
      if (kind == NetErrorKind::Connect || kind == NetErrorKind::Timeout ||
          kind == NetErrorKind::Io) {
        notes.push_back(question + ": " + format_net_error(records.error()) +
                        "; DNS lookups stopped");
        break;
      }
      notes.push_back(question + ": " + format_net_error(records.error()));
      continue;
    }
    for (const SrvRecord& r : *records) {
      if (r.target.empty() || r.port == 0 || !is_host_name(r.target)) continue;
      DiscoveredServer s;
      s.verified = is_within_domain(r.target, domain);
      if (!s.verified) {
        notes.push_back(fmt::format("{} points outside {} (to {}): confirm it before use", question,
                                    domain, r.target));
      }
      s.host = row.kind != ServerKind::Jmap ? r.target
               : r.port == 443              ? "https://" + r.target + "/.well-known/jmap"
                               : fmt::format("https://{}:{}/.well-known/jmap", r.target, r.port);
      s.username = std::string(base::trim_white_space(address));
      s.port = r.port;
      s.security = row.security;
      s.kind = row.kind;
      slot(row.kind) = std::move(s);
      break;
    }
  }
  return found;
}

std::expected<DiscoveredSettings, NetError> discover_account_settings(
    std::string_view address, const DiscoveryOptions& options) {
  const std::string_view trimmed = base::trim_white_space(address);
  auto domain = address_domain(trimmed);
  if (!domain) return std::unexpected(domain.error());
  DiscoveredSettings result;
  result.address = std::string(trimmed);
  result.domain = *domain;
  if (is_reserved_domain(result.domain) && !options.allow_reserved) {
    result.notes.push_back(result.domain + " is reserved for examples and tests; not looked up");
    return result;
  }
  if (auto doc = fetch_autoconfig(result.address, result.domain, options, result.notes)) {
    for (const auto& s : doc->incoming) {
      if (s.kind == ServerKind::Imap && !result.imap) result.imap = s;
      if (s.kind == ServerKind::Pop3 && !result.pop3) result.pop3 = s;
    }
    if (!doc->outgoing.empty()) result.smtp = doc->outgoing.front();
    result.display_name = doc->display_name;
    result.sources.push_back("autoconfig");
  }
  const bool complete = result.smtp && (result.imap || result.pop3);
  if (!options.dns_server) {
    result.notes.push_back("no DNS resolver configured; SRV records not looked up");
  } else if (!complete) {
    const DnsResolver resolver{options.dns_timeout, *options.dns_server, 2};
    SrvServers srv = lookup_srv_settings(result.address, result.domain, resolver, result.notes);
    bool filled = false;
    for (auto [mine, theirs] :
         {std::pair{&result.imap, &srv.imap}, std::pair{&result.pop3, &srv.pop3},
          std::pair{&result.smtp, &srv.smtp}, std::pair{&result.jmap, &srv.jmap}}) {
      if (!*mine && *theirs) {
        *mine = std::move(*theirs);
        filled = true;
      }
    }
    if (filled) result.sources.push_back("dns");
  }
  for (const auto* server : {&result.imap, &result.pop3, &result.smtp})
    note_plain(*server, result.notes);
  return result;
}

}  // namespace qm::net
