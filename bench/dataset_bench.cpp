// What the engine does around every undoable command, at 100,000 and 1,000,000 mail items:
// copy the data set, change one item in the copy, diff the two; plus a walk over all mail
// and the memory an item costs. Sizes are the benchmark arguments (--benchmark_filter
// picks them, e.g. --benchmark_filter=/1000000).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <random>

#include "model/default_data_set.h"
#include "model/mailbox.h"
#include "model/mailbox_diff.h"

namespace {

using qm::model::Mailbox;
using qm::model::MailItem;

constexpr qm::model::FolderId kInbox = 1, kArchive = 5;

Mailbox build_data_set(int64_t items) {
  Mailbox mb = qm::model::create_default_mailbox("Bench");
  for (int64_t i = 0; i < items; ++i) {
    MailItem item;
    item.folder = i % 4 == 0 ? kArchive : kInbox;
    item.read = i % 3 != 0;
    qm::model::insert_mail_item(mb, std::move(item));
  }
  return mb;
}

// One data set per size, built on first use and kept for the other benchmarks.
const Mailbox& data_set(int64_t items) {
  static std::map<int64_t, Mailbox> built;
  auto it = built.find(items);
  if (it == built.end()) it = built.emplace(items, build_data_set(items)).first;
  return it->second;
}

void BM_CopyDataSet(benchmark::State& state) {
  const Mailbox& base = data_set(state.range(0));
  for (auto _ : state) {
    Mailbox copy = base;
    benchmark::DoNotOptimize(&copy);
  }
}

// Copy, change one random item's read flag in the copy, diff, drop the copy.
void BM_CopyChangeOneDiff(benchmark::State& state) {
  const Mailbox& base = data_set(state.range(0));
  std::mt19937_64 rng(7);
  const uint64_t first = base.mail.begin().key();
  size_t changes = 0;
  for (auto _ : state) {
    Mailbox copy = base;
    qm::model::ItemId id = first + rng() % base.mail.size();
    MailItem item = *copy.mail.find(id);
    item.read = !item.read;
    copy.mail.put(std::move(item));
    qm::model::MailboxDiff diff = qm::model::diff_mailbox(base, copy);
    changes += diff.mail.size();
    benchmark::DoNotOptimize(diff);
  }
  if (changes != static_cast<size_t>(state.iterations()))
    state.SkipWithError("diff missed a change");
}

void BM_IterateAllMail(benchmark::State& state) {
  const Mailbox& base = data_set(state.range(0));
  for (auto _ : state) {
    uint64_t unread = 0;
    for (const MailItem& item : base.mail) unread += item.read ? 0 : 1;
    benchmark::DoNotOptimize(unread);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(base.mail.size()));
}

// The item at a random position of the mail in id order, and the position of that item.
void BM_PositionLookups(benchmark::State& state) {
  const Mailbox& base = data_set(state.range(0));
  std::mt19937_64 rng(11);
  const size_t n = base.mail.size();
  size_t sum = 0;
  for (auto _ : state) {
    const auto it = base.mail.nth(rng() % n);
    sum += base.mail.rank(it.key());
  }
  benchmark::DoNotOptimize(sum);
}

// Heap bytes per empty-bodied item (record, its handle and its share of the map's nodes)
// against the size of the record itself.
void BM_MemoryPerItem(benchmark::State& state) {
  const int64_t items = state.range(0);
  double per_item = 0;
  for (auto _ : state) {
    size_t before = mallinfo2().uordblks;
    Mailbox mb = build_data_set(items);
    size_t after = mallinfo2().uordblks;
    per_item = static_cast<double>(after - before) / static_cast<double>(items);
    benchmark::DoNotOptimize(&mb);
  }
  state.counters["bytes_per_item"] = per_item;
  state.counters["record_bytes"] = sizeof(MailItem);
  state.counters["ratio"] = per_item / sizeof(MailItem);
}

BENCHMARK(BM_CopyDataSet)->Arg(100'000)->Arg(1'000'000);
BENCHMARK(BM_CopyChangeOneDiff)->Arg(100'000)->Arg(1'000'000);
BENCHMARK(BM_PositionLookups)->Arg(100'000)->Arg(1'000'000);
BENCHMARK(BM_IterateAllMail)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerItem)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
