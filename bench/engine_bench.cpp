// The engine's cost per command on generated profiles: one undoable command that changes
// one message, end to end with its commit, timed with the store's file-system calls taken
// out; the journal bytes that command, its undo and a contact edit write; and the memory
// the session holds after 100 such commands with their undo history, against the data set
// alone. Arguments: --items=N[,N...] (default 100000,1000000), the mail items of each
// profile, and --contacts=C (default 500).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/json_value.h"
#include "base/testing/scratch_folder.h"
#include "bench/size_args.h"
#include "engine/dispatcher.h"
#include "engine/session.h"
#include "engine/testing/test_commands.h"
#include "model/default_data_set.h"
#include "store/file_system.h"
#include "store/store.h"

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;

std::vector<size_t> g_sizes = {100'000, 1'000'000};
size_t g_contacts = 500;

// The POSIX file system, with the time spent in it added up.
class TimedFileSystem : public store::FileSystem {
 public:
  double seconds = 0;

  template <class F>
  auto timed(F&& f) {
    const auto start = Clock::now();
    auto result = f();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    return result;
  }

  store::SysResult<int> open(const std::filesystem::path& p, int flags, mode_t mode) override {
    return timed([&] { return FileSystem::open(p, flags, mode); });
  }
  store::SysResult<void> close(int fd) override {
    return timed([&] { return FileSystem::close(fd); });
  }
  store::SysResult<size_t> write(int fd, const void* data, size_t size) override {
    return timed([&] { return FileSystem::write(fd, data, size); });
  }
  store::SysResult<void> fsync(int fd) override {
    return timed([&] { return FileSystem::fsync(fd); });
  }
  store::SysResult<void> ftruncate(int fd, uint64_t length) override {
    return timed([&] { return FileSystem::ftruncate(fd, length); });
  }
  store::SysResult<struct stat> fstat(int fd) override {
    return timed([&] { return FileSystem::fstat(fd); });
  }
  store::SysResult<struct stat> lstat(const std::filesystem::path& p) override {
    return timed([&] { return FileSystem::lstat(p); });
  }
  store::SysResult<void> rename(const std::filesystem::path& a,
                                const std::filesystem::path& b) override {
    return timed([&] { return FileSystem::rename(a, b); });
  }
};

size_t allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

const char* const kWords[] = {"meeting", "report", "budget",   "review",  "draft", "agenda",
                              "invoice", "update", "schedule", "project", "Grüße", "café"};

std::string words(std::mt19937_64& rng, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    out += kWords[rng() % std::size(kWords)];
  }
  return out;
}

// The default data set with `items` messages spread over its Inbox and five folders
// below it, and an address book.
model::Mailbox generated_data(size_t items) {
  std::mt19937_64 rng(7);
  model::Mailbox data = model::create_default_mailbox("Bench");
  std::vector<model::FolderId> folders = {1};
  for (int i = 0; i < 5; ++i) {
    model::Folder f;
    f.id = model::allocate_id(data);
    f.account = 1;
    f.parent = 1;
    f.name = fmt::format("Project {}", i);
    folders.push_back(f.id);
    data.folders.put(std::move(f));
  }
  for (size_t i = 0; i < items; ++i) {
    model::MailItem item;
    item.id = model::allocate_id(data);
    item.folder = folders[rng() % folders.size()];
    item.message_id = fmt::format("{:x}@mail.example.com", rng());
    item.subject = words(rng, 3 + rng() % 6);
    item.from = mime::Mailbox{"Alice Martin", "alice.martin@example.com"};
    item.to.push_back(mime::Mailbox{"Bench", "bench@example.com"});
    item.received = base::DateTime{1'700'000'000 - static_cast<int64_t>(i) * 60, 60};
    item.sent = item.received;
    item.size = 4000 + rng() % 30000;
    item.read = rng() % 3 != 0;
    item.preview = words(rng, 30);
    item.body.format = model::BodyFormat::PlainText;
    item.body.text = item.preview + " " + words(rng, 40);
    item.blob = fmt::format("{:016x}", rng());
    data.mail.put(item.id, std::move(item));
  }
  for (size_t i = 0; i < g_contacts; ++i) {
    model::Contact c;
    c.id = model::allocate_id(data);
    c.folder = 12;
    c.first_name = fmt::format("First{}", i);
    c.last_name = fmt::format("Last{}", i);
    c.emails.push_back(fmt::format("person{}@example.com", i));
    c.phones.emplace_back("Mobile", fmt::format("+1 555 {:04}", i));
    c.company = "Example Ltd";
    data.contacts.put(std::move(c));
  }
  return data;
}

// A profile folder holding the generated data set, and a session open on it.
struct Profile {
  base::testing::ScratchFolder dir;
  TimedFileSystem fs;
  std::unique_ptr<engine::Session> session;
  size_t data_bytes = 0;  // allocated for the session over the data set
  model::ItemId message = 0;
  model::ItemId contact = 0;
};

Profile& profile(size_t items) {
  static std::map<size_t, std::unique_ptr<Profile>> profiles;
  if (auto it = profiles.find(items); it != profiles.end()) return *it->second;
  profiles.clear();  // one profile in memory at a time
  std::unique_ptr<Profile>& p = profiles[items];
  p = std::make_unique<Profile>();
  {
    auto store = store::Store::open(p->dir.path());
    if (!store || !store->checkpoint(generated_data(items))) std::abort();
  }
  malloc_trim(0);
  const size_t before = allocated_bytes();
  auto session = engine::Session::open(p->dir.path(), store::StoreEnv{.fs = &p->fs},
                                       engine::testing::test_command_table());
  if (!session) std::abort();
  p->session = std::make_unique<engine::Session>(std::move(*session));
  malloc_trim(0);
  p->data_bytes = allocated_bytes() - before;
  p->message = p->session->data.mail.begin()->id;
  p->contact = p->session->data.contacts.begin()->id;
  return *p;
}

uint64_t journal_bytes(const Profile& p) {
  return std::filesystem::file_size(p.dir.path() / "journal.jsonl");
}

base::JsonValue id_args(model::ItemId id) {
  return base::JsonObject{{"id", id}};
}

void run(engine::Session& s, std::string_view id, const base::JsonValue& args) {
  if (!engine::execute_command(s, id, args)) std::abort();
}

// One undoable command that flips one message's read flag, committed to the journal. The
// time reported is the engine's: the whole run minus the file-system calls.
void BM_MarkOneMessage(benchmark::State& state) {
  Profile& p = profile(static_cast<size_t>(state.range(0)));
  // A checkpoint (once the journal reaches 64 MiB, some 45,000 of these commands) writes
  // the whole data set; it is the store's cost, measured by store_bench, and kept out here.
  p.session->journal_checkpoint_bytes = 0;
  const base::JsonValue args = id_args(p.message);
  double total = 0;
  double fs = 0;
  for (auto _ : state) {
    p.fs.seconds = 0;
    const auto start = Clock::now();
    run(*p.session, "test.markRead", args);
    const double whole = std::chrono::duration<double>(Clock::now() - start).count();
    total += whole;
    fs += p.fs.seconds;
    state.SetIterationTime(whole - p.fs.seconds);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["whole_us"] = total / n * 1e6;
  state.counters["filesystem_us"] = fs / n * 1e6;
}

// The journal bytes of one message change, of its undo, and of one contact edit.
void BM_JournalBytes(benchmark::State& state) {
  Profile& p = profile(static_cast<size_t>(state.range(0)));
  engine::Session& s = *p.session;
  uint64_t command = 0, undo = 0, contact = 0;
  for (auto _ : state) {
    uint64_t at = journal_bytes(p);
    run(s, "test.markRead", id_args(p.message));
    command = journal_bytes(p) - at;
    at = journal_bytes(p);
    run(s, "app.undo", base::JsonObject{});
    undo = journal_bytes(p) - at;
    at = journal_bytes(p);
    run(s, "test.editContact",
        base::JsonObject{{"id", p.contact}, {"name", fmt::format("Edited {}", at)}});
    contact = journal_bytes(p) - at;
  }
  state.counters["command_B"] = static_cast<double>(command);
  state.counters["undo_B"] = static_cast<double>(undo);
  state.counters["contact_B"] = static_cast<double>(contact);
}

// Allocated memory after 100 one-message commands, each keeping its undo step, against
// the data set alone.
void BM_MemoryWithHistory(benchmark::State& state) {
  Profile& p = profile(static_cast<size_t>(state.range(0)));
  engine::Session& s = *p.session;
  std::vector<model::ItemId> ids;
  for (auto it = s.data.mail.begin(); it != s.data.mail.end() && ids.size() < 100; ++it) {
    ids.push_back(it->id);
  }
  size_t with_history = 0;
  for (auto _ : state) {
    s.history = {};
    malloc_trim(0);
    const size_t before = allocated_bytes();
    for (model::ItemId id : ids) run(s, "test.markRead", id_args(id));
    malloc_trim(0);
    with_history = p.data_bytes + (allocated_bytes() - before);
  }
  state.counters["data_MiB"] = static_cast<double>(p.data_bytes) / (1 << 20);
  state.counters["with_history_MiB"] = static_cast<double>(with_history) / (1 << 20);
  state.counters["ratio"] = static_cast<double>(with_history) / static_cast<double>(p.data_bytes);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    read_sizes_arg(argv[i], "--items=", g_sizes);
    if (std::strncmp(argv[i], "--contacts=", 11) == 0)
      g_contacts = std::strtoul(argv[i] + 11, nullptr, 10);
  }
  for (size_t size : g_sizes) {
    const auto items = static_cast<int64_t>(size);
    benchmark::RegisterBenchmark("BM_MarkOneMessage", BM_MarkOneMessage)
        ->Arg(items)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_JournalBytes", BM_JournalBytes)->Arg(items)->Iterations(1);
    benchmark::RegisterBenchmark("BM_MemoryWithHistory", BM_MemoryWithHistory)
        ->Arg(items)
        ->Iterations(1);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
