// quillmere-cli from start to exit: `show --profile P` on a profile whose Inbox holds N
// messages (goal at 100,000: at most 1.5 s wall time). Arguments: --items=N[,N...]
// (default 100000).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/testing/scratch_folder.h"
#include "model/default_data_set.h"
#include "model/folder_tree.h"
#include "store/store.h"

extern char** environ;

namespace {

using namespace qm;

std::vector<size_t> g_sizes = {100'000};

// The default data set with `items` plain messages in its Inbox, newest first.
model::Mailbox inbox_of(size_t items) {
  model::Mailbox data = model::create_default_mailbox("Bench");
  const model::FolderId inbox = *model::folder_by_role(data, 1, model::FolderRole::Inbox);
  for (size_t i = 0; i < items; ++i) {
    model::MailItem item;
    item.id = model::allocate_id(data);
    item.folder = inbox;
    item.message_id = fmt::format("m{}@bench.example", i);
    item.subject = fmt::format("Status report {} for the quarterly review", i);
    item.from = mime::Mailbox{fmt::format("Sender {}", i % 97), "sender@bench.example"};
    item.received = base::DateTime{1'790'000'000 - static_cast<int64_t>(i) * 60, 0};
    item.size = 5000 + i % 20000;
    item.read = i % 4 != 0;
    item.preview = "Numbers for the week and the plan for the next one";
    item.body.text = item.preview;
    data.mail.put(item.id, std::move(item));
  }
  return data;
}

// Runs the program and waits for it; false when it did not exit with 0.
bool run_show(const std::string& profile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string program = QM_CLI_PATH;
  std::string show = "show", option = "--profile", path = profile;
  char* argv[] = {program.data(), show.data(), option.data(), path.data(), nullptr};
  pid_t pid = 0;
  int status = 1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ShowProfile(benchmark::State& state) {
  const size_t items = static_cast<size_t>(state.range(0));
  base::testing::ScratchFolder dir;
  {
    auto store = store::Store::open(dir.path());
    if (!store || !store->checkpoint(inbox_of(items))) std::abort();
  }
  for (auto _ : state) {
    if (!run_show(dir.path().string())) state.SkipWithError("quillmere-cli show failed");
  }
  state.counters["items"] = static_cast<double>(items);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--items=", 8) == 0) {
      g_sizes.clear();
      for (const char* p = argv[i] + 8; *p != '\0';) {
        char* end = nullptr;
        g_sizes.push_back(std::strtoull(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  auto* bench = benchmark::RegisterBenchmark("BM_ShowProfile", BM_ShowProfile);
  for (size_t n : g_sizes) bench->Arg(static_cast<int64_t>(n));
  bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
