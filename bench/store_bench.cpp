// The store on a generated data set of realistic mail items (addresses, dates, subjects,
// previews, text and HTML bodies, blob keys): opening and loading a snapshot with a large
// journal, committing a one-item change, and checkpointing. Arguments: --items=N
// (default 100000), --journal-mib=M (default 64), the journal's size for the load, and
// --body-words=W (default 270), the mean length of a body (about 7 bytes a word).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "store/journal_file.h"
#include "store/snapshot_file.h"
#include "store/store.h"
#include "store/testing/fault_file_system.h"

namespace {

using namespace qm;
using base::testing::ScratchFolder;
using store::JournalOp;
using store::PutMail;
using store::Store;

size_t g_items = 100'000;
uint64_t g_journal_mib = 64;
uint64_t g_body_words = 270;

const char* const kWords[] = {
    "meeting", "quarterly", "report",  "please",  "review",   "the",     "attached", "budget",
    "for",     "next",      "week",    "café",    "Grüße",    "naïve",   "deadline", "project",
    "update",  "thanks",    "regards", "日本語",  "schedule", "invoice", "draft",    "agenda",
    "and",     "we",        "should",  "discuss", "this",     "on",      "Monday"};
const char* const kNames[] = {"Alice Martin",   "Bob Okafor",   "Chloé Dubois", "Daniel Weiß",
                              "Emma Lindqvist", "Farid Haddad", "Grace Liu",    "Hiro Tanaka"};

std::string words(std::mt19937_64& rng, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += (i % 14 == 0) ? '\n' : ' ';
    out += kWords[rng() % std::size(kWords)];
  }
  return out;
}

mime::Mailbox person(std::mt19937_64& rng) {
  const std::string name = kNames[rng() % std::size(kNames)];
  std::string addr;
  for (char c : name) addr += c == ' ' ? '.' : static_cast<char>(std::tolower(c));
  return mime::Mailbox{name, addr + "@example.com"};
}

model::MailItem realistic_item(uint64_t id, std::mt19937_64& rng) {
  model::MailItem item;
  item.id = id;
  item.folder = 1 + rng() % 20;
  item.message_id = fmt::format("{:x}.{}@mail.example.com", rng(), id);
  if (rng() % 3 == 0) item.in_reply_to.push_back(fmt::format("{:x}@mail.example.com", rng()));
  item.subject = (rng() % 3 == 0 ? "Re: " : "") + words(rng, 3 + rng() % 8);
  item.from = person(rng);
  for (uint64_t n = 1 + rng() % 3; n > 0; --n) item.to.push_back(person(rng));
  if (rng() % 4 == 0) item.cc.push_back(person(rng));
  const int64_t when = 1'700'000'000 - static_cast<int64_t>(id) * 97;
  item.sent = base::DateTime{when, 60};
  item.received = base::DateTime{when + 5, 60};
  item.size = 3000 + rng() % 40000;
  item.read = rng() % 4 != 0;
  const std::string text = words(rng, g_body_words / 2 + rng() % (g_body_words + 1));
  item.preview = text.substr(0, 200);
  item.body.format = rng() % 3 == 0 ? model::BodyFormat::PlainText : model::BodyFormat::Html;
  item.body.text = text;
  if (item.body.format == model::BodyFormat::Html) {
    item.body.html = "<html><body><p>" + text + "</p></body></html>";
  }
  if (rng() % 5 == 0) item.categories.push_back("Blue category");
  item.blob = fmt::format("{:016x}-{:x}", rng(), item.size);
  return item;
}

model::Mailbox realistic_mailbox(size_t items) {
  std::mt19937_64 rng(42);
  model::Mailbox mailbox;
  for (uint64_t id = 1; id <= 20; ++id) {
    model::Folder folder;
    folder.id = id;
    folder.name = fmt::format("Folder {}", id);
    mailbox.folders.put(std::move(folder));
  }
  for (uint64_t id = 21; id < 21 + items; ++id) mailbox.mail.put(realistic_item(id, rng));
  mailbox.next_id = 20 + items;
  return mailbox;
}

const model::Mailbox& shared_mailbox() {
  static const model::Mailbox mailbox = realistic_mailbox(g_items);
  return mailbox;
}

// Stores in the benchmarks are the only holders of their folders.
Store open_store(const std::filesystem::path& folder, store::StoreEnv env = {}) {
  auto opened = Store::open(folder, env);
  if (!opened) throw std::runtime_error(store::fmt_store_error(opened.error()));
  return std::move(*opened);
}

void check(const std::expected<void, store::StoreError>& result) {
  if (!result) throw std::runtime_error(store::fmt_store_error(result.error()));
}

// A profile with the data set's snapshot and a journal of changed items of the given size.
const ScratchFolder& loaded_profile() {
  static const auto folder = [] {
    auto dir = std::make_unique<ScratchFolder>();
    Store store = open_store(dir->path());
    check(store.checkpoint(shared_mailbox()));
    std::mt19937_64 rng(7);
    std::vector<JournalOp> batch;
    while (*store.journal_length() < g_journal_mib << 20) {
      batch.clear();
      for (int i = 0; i < 100; ++i) {
        batch.push_back(PutMail{realistic_item(21 + rng() % g_items, rng)});
      }
      check(store.commit(batch));
    }
    return dir;
  }();
  return *folder;
}

void BM_OpenAndLoad(benchmark::State& state) {
  const ScratchFolder& dir = loaded_profile();
  const uint64_t bytes = std::filesystem::file_size(dir / "mailbox.json") +
                         std::filesystem::file_size(dir / "journal.jsonl");
  for (auto _ : state) {
    std::optional<model::Mailbox> mailbox;
    {
      Store store = open_store(dir.path());
      auto loaded = store.load();
      if (!loaded) {
        state.SkipWithError(store::fmt_store_error(loaded.error()).c_str());
        break;
      }
      mailbox = std::move(*loaded);
    }
    state.PauseTiming();  // freeing the data set is not part of opening it
    mailbox.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
  state.counters["snapshot_MiB"] =
      static_cast<double>(std::filesystem::file_size(dir / "mailbox.json")) / (1 << 20);
  state.counters["journal_MiB"] =
      static_cast<double>(std::filesystem::file_size(dir / "journal.jsonl")) / (1 << 20);
}
BENCHMARK(BM_OpenAndLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// One command's change of one item: one write and one flush of the journal.
void BM_CommitOneItem(benchmark::State& state) {
  ScratchFolder dir;
  store::FaultFileSystem fs;  // counts the calls
  Store store = open_store(dir.path(), {&fs, &base::system_clock()});
  check(store.checkpoint(shared_mailbox()));
  model::MailItem item = *shared_mailbox().mail.find(21);
  fs.reset_counts();
  for (auto _ : state) {
    item.read = !item.read;
    const JournalOp batch[] = {PutMail{item}};
    check(store.commit(batch));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["writes"] = static_cast<double>(fs.count(store::FsOp::Write)) / n;
  state.counters["fsyncs"] = static_cast<double>(fs.count(store::FsOp::Fsync)) / n;
}
BENCHMARK(BM_CommitOneItem)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Checkpoint(benchmark::State& state) {
  const model::Mailbox& mailbox = shared_mailbox();  // built before the clock starts
  ScratchFolder dir;
  Store store = open_store(dir.path());
  for (auto _ : state) check(store.checkpoint(mailbox));
  const uint64_t size = std::filesystem::file_size(dir / "mailbox.json");
  state.SetBytesProcessed(static_cast<int64_t>(size * state.iterations()));
  state.counters["snapshot_MiB"] = static_cast<double>(size) / (1 << 20);
}
BENCHMARK(BM_Checkpoint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--items=", 8) == 0) g_items = std::strtoul(argv[i] + 8, nullptr, 10);
    if (std::strncmp(argv[i], "--journal-mib=", 14) == 0) {
      g_journal_mib = std::strtoull(argv[i] + 14, nullptr, 10);
    }
    if (std::strncmp(argv[i], "--body-words=", 13) == 0) {
      g_body_words = std::strtoull(argv[i] + 13, nullptr, 10);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
