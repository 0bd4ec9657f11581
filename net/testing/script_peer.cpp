#include "net/testing/script_peer.h"

namespace qm::net::testing {

ScriptPeer::ScriptPeer(const std::string& script, std::vector<std::string> args)
    : ca(make_ca("Peer Root")) {
  const TestCert cert = make_cert(CertSpec{}, &ca);
  std::vector<std::string> argv = {kPython, "-B", peer_script(script)};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.insert(argv.end(), {"--cert", dir.write("cert.pem", cert.cert_pem), "--key",
                           dir.write("key.pem", cert.key_pem)});
  process = PeerProcess::start(argv);
  if (!process) return;
  using namespace std::chrono_literals;
  if (auto line = process->wait_for_line("PORT ", 20s)) port = port_from_line(*line);
  if (auto line = process->wait_for_line("TLSPORT ", 2s)) tls_port = port_from_line(*line);
}

std::string ScriptPeer::http_base() const {
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string ScriptPeer::https_base() const {
  return "https://localhost:" + std::to_string(tls_port);
}

ConnectOptions ScriptPeer::options() const {
  ConnectOptions o;
  o.extra_roots = {ca.der};
  o.use_system_roots = false;
  o.connect_timeout = {5, 0};
  o.io_timeout = {10, 0};
  return o;
}

}  // namespace qm::net::testing
