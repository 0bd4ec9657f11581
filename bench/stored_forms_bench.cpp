// Writing and reading the stored form of a whole data set: N mail items (the argument,
// 100,000 by default in the runs we report) with realistic bodies of a few kilobytes,
// written to the journal buffer and through the snapshot file writer, and read back.
// Throughput is reported in bytes per second of JSON; the reading benchmark also
// reports the peak of the heap in use while reading, above what the data set and its
// text already held.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "model/default_data_set.h"
#include "model/mailbox.h"
#include "stored/io.h"
#include "stored/mailbox.h"

namespace {

using qm::model::Mailbox;
using qm::model::MailItem;

// About 3 KB of text and HTML body per item, with the usual headers.
Mailbox build_data_set(int64_t items) {
  Mailbox box = qm::model::create_default_mailbox("Bench");
  std::mt19937_64 rng(42);
  static const char* const kWords[] = {
      "meeting", "report", "quarterly",   "the",      "and",       "project", "update", "schedule",
      "please",  "review", "caf\xC3\xA9", "deadline", "\"draft\"", "team",    "budget", "next"};
  const auto words = [&](size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) out += (i % 12 == 0) ? "\n" : " ";
      out += kWords[rng() % std::size(kWords)];
    }
    return out;
  };
  for (int64_t i = 0; i < items; ++i) {
    MailItem item;
    item.folder = 1 + static_cast<uint64_t>(i % 3);
    item.message_id = "msg" + std::to_string(i) + "@example.com";
    item.references = {"ref" + std::to_string(i / 3) + "@example.com"};
    item.subject = "Re: " + words(6);
    item.from = qm::mime::Mailbox{"Ann Example", "ann@example.com"};
    item.to = {qm::mime::Mailbox{std::nullopt, "bob@example.com"},
               qm::mime::Mailbox{"Carol", "carol@example.org"}};
    item.sent = qm::base::DateTime{1700000000 + i * 60, 60};
    item.received = qm::base::DateTime{1700000030 + i * 60, 60};
    item.size = 5000 + static_cast<uint64_t>(rng() % 20000);
    item.read = i % 3 != 0;
    item.categories = {"Blue Category"};
    const std::string text = words(220);
    item.preview = text.substr(0, 200);
    item.body.format = qm::model::BodyFormat::Html;
    item.body.text = text;
    item.body.html = "<html><body><p>" + words(220) + "</p></body></html>";
    item.conversation = static_cast<uint64_t>(i / 3);
    item.remote_id = std::to_string(100000 + i);
    item.blob =
        "b3f1c2d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9" + std::to_string(i % 10);
    qm::model::insert_mail_item(box, std::move(item));
  }
  return box;
}

struct Fixture {
  Mailbox box;
  std::string text;
};

const Fixture& fixture(int64_t items) {
  static std::map<int64_t, Fixture> built;
  auto it = built.find(items);
  if (it == built.end()) {
    Fixture f{build_data_set(items), {}};
    if (!qm::stored::write_mailbox_to_vec(f.box, f.text)) std::abort();
    it = built.emplace(items, std::move(f)).first;
  }
  return it->second;
}

void BM_WriteToJournalBuffer(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  // Room for the whole text and for what the writer asks ahead of its last token, touched
  // once, so that the loop times the writing rather than the buffer's growth.
  std::string buffer(f.text.size() + (size_t{1} << 20), '\0');
  for (auto _ : state) {
    buffer.clear();
    if (!qm::stored::write_mailbox_to_vec(f.box, buffer)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
  state.counters["json_MB"] = static_cast<double>(f.text.size()) / 1e6;
}

void BM_WriteSnapshotFile(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  FILE* file = std::tmpfile();
  for (auto _ : state) {
    if (ftruncate(fileno(file), 0) != 0 || lseek(fileno(file), 0, SEEK_SET) != 0)
      state.SkipWithError("truncate");
    qm::base::JsonFileSink sink(fileno(file));
    if (!qm::stored::write_mailbox_to_file(f.box, sink) || !sink.flush())
      state.SkipWithError("write failed");
  }
  std::fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}

void BM_Read(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  size_t peak_extra = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the heap's count and the freeing of the data set are not reading
    const size_t before = mallinfo2().uordblks;
    std::optional<Mailbox> back(std::in_place);
    state.ResumeTiming();
    const auto read = qm::stored::read_json_text(
        f.text, [&](qm::base::JsonReader& in) { return qm::stored::read_mailbox(in, *back); });
    if (!read) state.SkipWithError(read.error().text().c_str());
    benchmark::DoNotOptimize(&*back);
    state.PauseTiming();
    peak_extra = std::max(peak_extra, mallinfo2().uordblks - before);
    back.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
  // The heap the read data set holds (the records); reading keeps nothing else.
  state.counters["records_MB"] = static_cast<double>(peak_extra) / 1e6;
  state.counters["json_MB"] = static_cast<double>(f.text.size()) / 1e6;
}

BENCHMARK(BM_WriteToJournalBuffer)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSnapshotFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
