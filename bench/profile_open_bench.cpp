// Opening a profile as the programs do (the store, the secrets of an older secrets.json,
// settings.json, then the attempt to move the secrets into the keyring) on a machine with
// no session bus: the keyring must fail fast so that the whole opening stays well under a
// second. Also the settings work that follows every command: building the settings text
// to compare it with the last one written, and writing it when it changed. Arguments:
// --items=N[,N...] (default 1000,100000), the mail items of the profile.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "bench/size_args.h"
#include "engine/secrets/session_secrets.h"
#include "engine/session.h"
#include "engine/settings/session_settings.h"
#include "engine/testing/test_commands.h"
#include "model/default_data_set.h"
#include "store/store.h"

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;

std::vector<size_t> g_sizes = {1000, 100000};

// A profile folder with `items` short messages in the Inbox, a secrets.json and a
// settings.json with a few options and a 64 KiB dialog state.
struct Profile {
  base::testing::ScratchFolder dir;

  explicit Profile(size_t items) {
    model::Mailbox data = model::create_default_mailbox("Bench");
    for (size_t i = 0; i < items; ++i) {
      model::MailItem item;
      item.id = model::allocate_id(data);
      item.folder = 1;
      item.subject = fmt::format("Message {}", i);
      item.from = mime::Mailbox{"Alice Martin", "alice.martin@example.com"};
      item.received = base::DateTime{1'700'000'000 - static_cast<int64_t>(i) * 60, 0};
      data.mail.put(item.id, std::move(item));
    }
    auto store = store::Store::open(dir.path());
    if (!store || !store->checkpoint(data)) std::abort();
    base::testing::put_file(
        dir / "secrets.json",
        R"({"secrets": {"account/1/incoming": "pw", "account/1/refresh": "t"}})");
    chmod((dir / "secrets.json").c_str(), 0600);
    base::testing::put_file(dir / "settings.json",
                            fmt::format(R"({{"version": 1, "settings": {{"general.theme": "dark",
            "mail.format.wrapAt": 100, "state.uiPrefs": {{"columns": "{}"}}}},
            "view": {{"zoom": 120}}, "recentSearches": ["from:ann", "budget"]}})",
                                        std::string(65536, 'c')));
  }
};

void BM_OpenProfileWithoutBus(benchmark::State& state) {
  Profile profile(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const auto start = Clock::now();
    auto session = engine::Session::open(profile.dir.path(), {}, engine::command_registry());
    if (!session) std::abort();
    if (engine::secrets_to_keyring_at_start(*session)) std::abort();  // there is no keyring
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!session->close()) std::abort();
  }
}

void BM_SettingsTextAfterACommand(benchmark::State& state) {
  Profile profile(static_cast<size_t>(state.range(0)));
  auto session = engine::Session::open(profile.dir.path(), {}, engine::command_registry());
  if (!session) std::abort();
  for (auto _ : state) {
    auto text = engine::serialize_settings(*session);
    benchmark::DoNotOptimize(text);
  }
}

void BM_SaveChangedSettings(benchmark::State& state) {
  Profile profile(static_cast<size_t>(state.range(0)));
  auto session = engine::Session::open(profile.dir.path(), {}, engine::command_registry());
  if (!session) std::abort();
  uint16_t zoom = 10;
  for (auto _ : state) {
    session->view.zoom = zoom = zoom == 500 ? 10 : zoom + 1;
    if (!engine::save_settings(*session)) std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    read_sizes_arg(argv[i], "--items=", g_sizes);
  }
  // No session bus and no display: what a console or a bare session has.
  base::testing::ScratchFolder runtime;
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  for (size_t size : g_sizes) {
    const auto items = static_cast<int64_t>(size);
    benchmark::RegisterBenchmark("BM_OpenProfileWithoutBus", BM_OpenProfileWithoutBus)
        ->Arg(items)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SettingsTextAfterACommand", BM_SettingsTextAfterACommand)
        ->Arg(items)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_SaveChangedSettings", BM_SaveChangedSettings)
        ->Arg(items)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
