// The IMAP synchronisation against a Dovecot of its own on loopback (over TLS): the first
// sync of a folder of N messages, side by side with mbsync pulling the same folder into a
// Maildir, and a resync after C changes made by another client (flags, expunges and new
// messages). Arguments: --messages=N (default 10000), --changes=C (default 100),
// --batch=B (default 50), the UIDs per UID FETCH, and --format=mdbox|maildir (default
// mdbox), the server's mailbox format: with a Maildir the server rescans the folder on
// every SELECT after a change, which then outweighs the client's work.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "bench/sample_mail.h"
#include "net/imap/folder_sync.h"
#include "net/imap/session.h"
#include "net/testing/dovecot.h"

extern char** environ;

namespace {

using namespace qm::net;
using namespace qm::net::imap;
namespace fs = std::filesystem;

size_t g_messages = 10000;
std::string g_format = "mdbox";
size_t g_changes = 100;
uint64_t g_batch = 50;

struct Server {
  testing::Dovecot dovecot{testing::DovecotOptions{.capability = "", .mail_format = g_format}};
  bool ready = false;

  // The folder is written as files: appending 10,000 messages one by one would take
  // longer than the benchmark.
  Server() {
    if (!dovecot.started()) return;
    if (g_format == "maildir") {
      qm::bench::write_folder_maildir(dovecot.maildir(), g_messages);
      dovecot.adopt_mail();
      ready = true;
      return;
    }
    const testing::ScratchDir source;
    ::chmod(source.path().c_str(), 0755);
    qm::bench::write_folder_maildir(source.path(), g_messages);
    ready = dovecot.import_maildir(source.path());
  }
};

Server& server() {
  static Server* s = new Server();
  return *s;
}

ImapAccountContext context_for(const testing::Dovecot& d) {
  ImapAccountContext c;
  c.config.credential = {qm::model::CredentialKind::Password, testing::Dovecot::kUser,
                         testing::Dovecot::kPassword};
  c.config.host = "127.0.0.1";
  c.config.port = d.imaps_port();
  c.config.security = qm::model::Security::Tls;
  c.config.options = d.options();
  c.config.fetch_batch = g_batch;
  c.config.max_new_messages = g_messages * 2;
  return c;
}

void BM_ImapFirstSync(benchmark::State& state) {
  Server& s = server();
  if (!s.ready) return state.SkipWithError("Dovecot did not start");
  size_t bytes = 0;
  for (auto _ : state) {
    ImapAccountContext context = context_for(s.dovecot);
    auto result = sync_imap_folder_full(context, "INBOX", {}, {});
    if (!result) return state.SkipWithError(format_net_error(result.error()).c_str());
    if (result->new_messages.size() != g_messages) return state.SkipWithError("messages missing");
    bytes = 0;
    for (const FetchedMessage& m : result->new_messages) bytes += m.data.size();
    state.PauseTiming();
    imap_drop_session(context);
    result = FolderSyncResult{};
    state.ResumeTiming();
  }
  state.counters["messages"] = static_cast<double>(g_messages);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// mbsync pulling the same folder into a fresh Maildir, as a separate process.
void BM_MbsyncFirstSync(benchmark::State& state) {
  Server& s = server();
  if (!s.ready) return state.SkipWithError("Dovecot did not start");
  if (::access("/usr/bin/mbsync", X_OK) != 0) return state.SkipWithError("mbsync missing");
  const fs::path root = fs::temp_directory_path() / fmt::format("qm-mbsync-{}", ::getpid());
  fs::create_directories(root);
  {
    std::ofstream rc(root / "mbsyncrc");
    rc << qm::bench::mbsync_config(s.dovecot.imaps_port(), testing::Dovecot::kUser,
                                   testing::Dovecot::kPassword, s.dovecot.cert_path(),
                                   root.string());
  }
  for (auto _ : state) {
    fs::remove_all(root / "mail");
    fs::create_directories(root / "mail");
    const std::string rc = (root / "mbsyncrc").string();
    std::vector<std::string> argv = {"/usr/bin/mbsync", "-q", "-c", rc, "bench"};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
      return state.SkipWithError("cannot start mbsync");
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("mbsync failed");
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "mail"))
    files += entry.is_regular_file() && entry.path().parent_path().filename() != "tmp" &&
             entry.path().filename().string()[0] != '.';
  state.counters["files"] = static_cast<double>(files);
  fs::remove_all(root);
}

// One pass after `g_changes` changes by another client: a fifth new messages, a fifth
// expunged, the rest flag changes.
void BM_ImapResync(benchmark::State& state) {
  Server& s = server();
  if (!s.ready) return state.SkipWithError("Dovecot did not start");
  ImapAccountContext context = context_for(s.dovecot);
  std::map<uint32_t, std::vector<std::string>> local;
  qm::model::RemoteFolderState folder;
  auto apply = [&](const FolderSyncResult& r) {
    if (r.uidvalidity_changed) local.clear();
    for (uint32_t uid : r.vanished) local.erase(uid);
    for (const FlagUpdate& u : r.flag_updates) local[u.uid] = u.flags;
    for (const FetchedMessage& m : r.new_messages) local[m.uid] = m.flags;
    folder = {r.uid_validity, r.uid_next, r.highest_modseq};
  };
  auto known = [&] {
    std::vector<uint32_t> uids;
    for (const auto& [uid, flags] : local) uids.push_back(uid);
    return uids;
  };
  auto first = sync_imap_folder_full(context, "INBOX", {}, folder);
  if (!first) return state.SkipWithError(format_net_error(first.error()).c_str());
  apply(*first);

  auto changer = imap_connect("127.0.0.1", s.dovecot.imaps_port(), qm::model::Security::Tls,
                              s.dovecot.options());
  if (!changer ||
      !imap_login_command(*changer, testing::Dovecot::kUser, testing::Dovecot::kPassword))
    return state.SkipWithError("changer could not log in");
  std::mt19937_64 rng(7);
  size_t next_message = g_messages + 1;
  size_t changed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    (void)write_imap_command(*changer, ImapCommand("SELECT INBOX"));
    std::vector<uint32_t> uids = known();
    if (uids.empty()) return state.SkipWithError("nothing left to change");
    const size_t adds = g_changes / 5;
    const size_t removals = g_changes / 5;
    for (size_t i = 0; i < g_changes - adds; ++i) {
      const uint32_t uid = uids[rng() % uids.size()];
      ImapCommand store("UID STORE ");
      store.pending += std::to_string(uid) +
                       (i < removals ? " +FLAGS (\\Deleted)"
                                     : (rng() % 2 ? " +FLAGS (\\Flagged)" : " -FLAGS (\\Seen)"));
      (void)write_imap_command(*changer, std::move(store));
    }
    (void)write_imap_command(*changer, ImapCommand("EXPUNGE"));
    for (size_t i = 0; i < adds; ++i) {
      ImapCommand append("APPEND INBOX");
      push_literal_argument(append, qm::bench::folder_message(rng, next_message++), false);
      (void)write_imap_command(*changer, std::move(append));
    }
    state.ResumeTiming();
    auto r = sync_imap_folder_full(context, "INBOX", known(), folder);
    if (!r) return state.SkipWithError(format_net_error(r.error()).c_str());
    changed = r->new_messages.size() + r->vanished.size() + r->flag_updates.size();
    state.PauseTiming();
    apply(*r);
    state.ResumeTiming();
  }
  state.counters["changed"] = static_cast<double>(changed);
  imap_drop_session(context);
  (void)imap_logout(*changer);
}

BENCHMARK(BM_ImapFirstSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_MbsyncFirstSync)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImapResync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--messages=", 11) == 0)
      g_messages = std::strtoul(argv[i] + 11, nullptr, 10);
    if (std::strncmp(argv[i], "--changes=", 10) == 0)
      g_changes = std::strtoul(argv[i] + 10, nullptr, 10);
    if (std::strncmp(argv[i], "--format=", 9) == 0) g_format = argv[i] + 9;
    if (std::strncmp(argv[i], "--batch=", 8) == 0)
      g_batch = std::strtoull(argv[i] + 8, nullptr, 10);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete &server();
  return 0;
}
