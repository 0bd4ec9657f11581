#include "net/imap/account_session.h"

#include "base/log.h"
#include "net/imap/mailbox_commands.h"
#include "net/imap/session.h"
#include "net/server_config.h"

namespace qm::net::imap {

ImapSyncConfig imap_sync_config(const model::ServerSettings& settings, Credential credential) {
  ServerConfig<Credential> server = make_server_config(settings, std::move(credential));
  ImapSyncConfig config;
  config.credential = std::move(server.credential);
  config.host = std::move(server.host);
  config.auth = std::move(server.auth);
  config.options = server.options;
  config.port = server.port;
  config.security = server.security;
  return config;
}

std::expected<ImapClient*, NetError> ensure_imap_session(ImapAccountContext& context) {
  if (context.cached_client && !context.cached_client->broken) return &*context.cached_client;
  context.cached_client.reset();

  const ImapSyncConfig& config = context.config;
  auto client = imap_connect(config.host, config.port, config.security, config.options);
  if (!client) return std::unexpected(std::move(client.error()));
  if (auto login = imap_login(*client, config.credential, config.auth); !login)
    return std::unexpected(std::move(login.error()));

  std::vector<std::string> wanted;
  if (offers(*client, "QRESYNC")) {
    wanted.push_back("QRESYNC");
  } else if (offers(*client, "CONDSTORE")) {
    wanted.push_back("CONDSTORE");
  }
  if (offers(*client, "UTF8=ACCEPT")) wanted.push_back("UTF8=ACCEPT");
  if (!wanted.empty()) {
    if (auto enabled = imap_enable(*client, wanted); !enabled)
      return std::unexpected(std::move(enabled.error()));
  }
  context.cached_client = std::move(*client);
  return &*context.cached_client;
}

void imap_drop_session(ImapAccountContext& context) {
  if (!context.cached_client) return;
  ImapClient client = std::move(*context.cached_client);
  context.cached_client.reset();
  (void)imap_logout(client);
}

bool is_connection_failure(const NetError& e) {
  return e.kind == NetErrorKind::Timeout || e.kind == NetErrorKind::Closed ||
         e.kind == NetErrorKind::Io || e.kind == NetErrorKind::Tls;
}

bool forget_failed_session(ImapAccountContext& context, const NetError& error) {
  if (is_connection_failure(error) || (context.cached_client && context.cached_client->broken)) {
    context.cached_client.reset();
    return true;
  }
  return false;
}

void log_reconnect(const NetError& error) {
  base::log_info("quillmere_net::sync", "imap: connection lost ({}); reconnecting",
                 format_net_error(error));
}

std::expected<SelectedMailbox, NetError> ensure_selected(ImapClient& client,
                                                         std::string_view name) {
  if (client.selected && client.selected->name == name && !client.selected->read_only)
    return *client.selected;
  return imap_select(client, name);
}

}  // namespace qm::net::imap
