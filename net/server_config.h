#pragma once

#include <cstdint>
#include <string>

#include "model/account.h"
#include "net/connection.h"

namespace qm::net {

// The settings of one account server as the protocol clients take them. `credential` is
// the caller's sign-in record, carried along unchanged.
template <typename Credential>
struct ServerConfig {
  Credential credential;
  std::string host;
  std::string username;
  std::string auth;  // the configured sign-in method, empty for automatic
  ConnectOptions options;
  uint16_t port = 0;
  model::Security security = model::Security::Tls;
};

// Copies host, user name, sign-in method, port and security and sets the default options. The
// caller fills options.extra_roots (from extra_root_pem) and options.allow_plaintext_auth.
template <typename Credential>
ServerConfig<Credential> make_server_config(const model::ServerSettings& settings,
                                            Credential credential) {
  return ServerConfig<Credential>{.credential = std::move(credential),
                                  .host = settings.host,
                                  .username = settings.username,
                                  .auth = settings.auth,
                                  .options = ConnectOptions{},
                                  .port = settings.port,
                                  .security = settings.security};
}

}  // namespace qm::net
