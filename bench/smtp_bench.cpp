// SMTP submission: COUNT messages of SIZE bytes over one connection to aiosmtpd on
// loopback (plain, no login, nothing stored), by our client and, as the reference, by
// Python's smtplib against the same server in the same run. Arguments: COUNT, SIZE.
//   build/release/bench/smtp_bench --benchmark_filter=Submit
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/sample_mail.h"
#include "net/smtp/submit.h"
#include "net/testing/peer_process.h"

namespace {

using namespace qm;
using net::testing::PeerProcess;

// The aiosmtpd peer, started once; 0 when it did not start.
uint16_t server_port() {
  static std::optional<PeerProcess> server;
  static uint16_t port = 0;
  if (!server) {
    server = PeerProcess::start(
        {net::testing::kPython, "-B", net::testing::peer_script("smtp_peer.py"), "--discard"});
    using namespace std::chrono_literals;
    if (server) {
      if (auto line = server->wait_for_line("PORT ", 20s))
        port = net::testing::port_from_line(*line);
    }
  }
  return port;
}

void BM_SubmitQuillmere(benchmark::State& state) {
  const uint16_t port = server_port();
  if (port == 0) return state.SkipWithError("aiosmtpd did not start");
  const int count = static_cast<int>(state.range(0));
  const std::string body = bench::submission_message(static_cast<size_t>(state.range(1)));
  const std::vector<std::string> to = {"sink@x.test"};
  for (auto _ : state) {
    net::smtp::SmtpConfig config;
    config.host = "127.0.0.1";
    config.port = port;
    config.security = model::Security::None;
    auto session = net::smtp::smtp_connect(config);
    if (!session) return state.SkipWithError("connect failed");
    for (int i = 0; i < count; ++i) {
      if (!net::smtp::smtp_send_message(*session, "bench@x.test", to, body))
        return state.SkipWithError("a submission failed");
    }
    (void)net::smtp::smtp_command(*session, "QUIT");
    net::close_connection(session->connection);
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * state.range(1));
}

void BM_SubmitPythonSmtplib(benchmark::State& state) {
  const uint16_t port = server_port();
  if (port == 0) return state.SkipWithError("aiosmtpd did not start");
  for (auto _ : state) {
    auto sender = PeerProcess::start(
        {net::testing::kPython, "-B", std::string(QM_SOURCE_DIR) + "/bench/smtplib_send.py",
         std::to_string(port), std::to_string(state.range(0)), std::to_string(state.range(1))});
    using namespace std::chrono_literals;
    const auto line = sender ? sender->wait_for_line("SECONDS ", 600s) : std::nullopt;
    if (!line) return state.SkipWithError("smtplib sender failed");
    state.SetIterationTime(std::stod(line->substr(8)));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1));
}

BENCHMARK(BM_SubmitQuillmere)
    ->Args({1000, 51200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_SubmitPythonSmtplib)
    ->Args({1000, 51200})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
