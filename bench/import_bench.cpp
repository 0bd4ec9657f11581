// Import of a large mailbox end to end into a fresh profile (parse, blobs, journal,
// flushes), and mbox export of the result. The data is generated once: an mbox of
// 100,000 varied messages (about 1 GB) and the same messages as a Maildir, kept in
// QM_BENCH_DATA (default build/bench-data) for later runs. Run one benchmark per process
// (--benchmark_filter) so that "peak_rss_mb" is that benchmark's own peak.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/base64.h"
#include "base/log.h"
#include "base/testing/scratch_folder.h"
#include "mailfiles/mail_import.h"
#include "mailfiles/mbox_export.h"
#include "mailfiles/mbox_import.h"
#include "mailfiles/mbox_writer.h"
#include "model/testing/sample_records.h"
#include "store/store.h"

namespace {

namespace fs = std::filesystem;
using namespace qm;

constexpr int kMessages = 100000;
constexpr model::FolderId kFolder = 1;

fs::path data_dir() {
  const char* env = std::getenv("QM_BENCH_DATA");
  return env != nullptr ? fs::path(env) : fs::path("build/bench-data");
}

const char* const kWords[] = {"budget", "meeting", "schedule", "Quarterly", "report", "the",
                              "and",    "review",  "Grüße",    "naïve",     "café",   "déjà",
                              "data",   "project", "release",  "From",      "notes",  "plan"};

std::string words(std::mt19937_64& rng, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += (i % 13 == 0) ? "\n" : " ";
    out += kWords[rng() % std::size(kWords)];
  }
  return out;
}

// One message of a varied mix: plain, HTML alternative, attachments, encoded subjects,
// threads, and body lines that start with "From ".
std::string message(uint64_t n) {
  std::mt19937_64 rng(n * 0x9e3779b97f4a7c15ULL + 1);
  std::string m = fmt::format(
      "Received: from mx.example.org by mail.example.net; {}\n"
      "From: Person {} <person{}@example{}.org>\nTo: me@example.net\n"
      "Subject: {}{}\nDate: {}\nMessage-ID: <m{}@example.org>\n",
      "Mon, 10 Jul 2017 10:00:00 +0000", n % 5000, n % 5000, n % 40, n % 3 == 0 ? "Re: " : "",
      n % 7 == 0 ? "=?utf-8?q?Gr=C3=BC=C3=9Fe?= " + words(rng, 3) : words(rng, 5),
      "Tue, 11 Jul 2017 10:00:00 +0200", n);
  if (n % 3 == 0)
    m += fmt::format("In-Reply-To: <m{}@example.org>\nReferences: <m{}@example.org>\n", n - 1,
                     n - 1);
  if (n % 11 == 0) m += "Status: RO\nX-Status: A\n";
  const size_t body_words = 150 + rng() % 1400;  // about 1 to 10 KB of text
  const std::string text = words(rng, body_words) + "\nFrom the desk of the team\n";
  switch (n % 4) {
    case 0:
    case 1:
      m += "Content-Type: text/plain; charset=utf-8\n\n" + text + "\n";
      break;
    case 2:
      m += "MIME-Version: 1.0\nContent-Type: multipart/alternative; boundary=alt\n\n"
           "--alt\nContent-Type: text/plain; charset=utf-8\n\n" +
           text + "\n--alt\nContent-Type: text/html; charset=utf-8\n\n<html><body><p>" + text +
           "</p><a href=\"https://example.org/x\">link</a></body></html>\n--alt--\n";
      break;
    case 3: {
      std::string blob(4000 + rng() % 20000, '\0');
      for (char& c : blob) c = static_cast<char>(rng());
      std::string encoded = base::base64_encode(blob);
      std::string folded;
      for (size_t i = 0; i < encoded.size(); i += 76) folded += encoded.substr(i, 76) + "\n";
      m += "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=mix\n\n"
           "--mix\nContent-Type: text/plain; charset=utf-8\n\n" +
           text +
           "\n--mix\nContent-Type: application/octet-stream\n"
           "Content-Disposition: attachment; filename=\"data.bin\"\n"
           "Content-Transfer-Encoding: base64\n\n" +
           folded + "--mix--\n";
      break;
    }
  }
  return m;
}

// Writes the mbox and the Maildir once.
void ensure_data() {
  const fs::path dir = data_dir();
  if (fs::exists(dir / "complete")) return;
  fs::remove_all(dir);
  fs::create_directories(dir / "maildir" / "cur");
  fs::create_directories(dir / "maildir" / "new");
  std::ofstream mbox(dir / "in.mbox", std::ios::binary);
  std::string chunk;
  for (uint64_t n = 0; n < kMessages; ++n) {
    const std::string m = message(n);
    mailfiles::write_mbox_message(chunk, fmt::format("person{}@example.org", n % 5000),
                                  1'500'000'000 + static_cast<int64_t>(n) * 600, m);
    if (chunk.size() > (1 << 22)) {
      mbox.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
    const std::string name =
        fmt::format("{}.M{}P1.bench{}", 1'500'000'000 + n * 600, n, n % 5 == 0 ? "" : ":2,S");
    std::ofstream(dir / "maildir" / (n % 5 == 0 ? "new" : "cur") / name, std::ios::binary) << m;
  }
  mbox.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  mbox.close();
  std::ofstream(dir / "complete") << "ok\n";
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Opens a fresh profile, imports, and commits the way the engine does (commit_import),
// checkpointing when the journal has grown past the engine's trigger.
template <class Import>
void import_into_fresh_profile(benchmark::State& state, Import import) {
  ensure_data();
  base::LogCapture quiet;  // the skipped-file warnings are counted, not printed
  for (auto _ : state) {
    state.PauseTiming();
    auto scratch = std::make_unique<base::testing::ScratchFolder>();
    state.ResumeTiming();
    auto opened = store::Store::open(scratch->path() / "profile", {});
    if (!opened) return state.SkipWithError(store::fmt_store_error(opened.error()).c_str());
    store::Store& st = *opened;
    auto mailbox = st.load();
    const auto start = Clock::now();
    auto result = import(*mailbox, st);
    if (!result) return state.SkipWithError(store::fmt_store_error(result.error()).c_str());
    const auto imported = Clock::now();
    if (auto done = mailfiles::commit_import(st, *mailbox, result->ids); !done)
      return state.SkipWithError(store::fmt_store_error(done.error()).c_str());
    const auto committed = Clock::now();
    const uint64_t journal = st.journal_length().value_or(0);
    if (journal >= mailfiles::kCheckpointJournalBytes) (void)st.checkpoint(*mailbox);
    state.counters["journal_mb"] = static_cast<double>(journal) / 1048576.0;
    const auto checkpointed = Clock::now();
    state.counters["import_s"] = seconds(imported - start);
    state.counters["commit_s"] = seconds(committed - imported);
    state.counters["checkpoint_s"] = seconds(checkpointed - committed);
    state.counters["messages"] = static_cast<double>(result->ids.size());
    state.counters["skipped"] = static_cast<double>(result->notes.skipped.size());
    state.PauseTiming();
    scratch.reset();
    state.ResumeTiming();
  }
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

void BM_MboxImport(benchmark::State& state) {
  import_into_fresh_profile(state, [](model::Mailbox& mailbox, store::Store& st) {
    return mailfiles::import_mbox(mailbox, data_dir() / "in.mbox", kFolder,
                                  mailfiles::kImportByteCap, &st);
  });
}

void BM_MaildirImport(benchmark::State& state) {
  import_into_fresh_profile(state, [](model::Mailbox& mailbox, store::Store& st) {
    return mailfiles::import_maildir(mailbox, data_dir() / "maildir", kFolder,
                                     mailfiles::kImportByteCap, &st);
  });
}

// Only the reading and parsing of the mbox, without a store: the part of an import that
// the device does not set.
void BM_MboxReadOnly(benchmark::State& state) {
  ensure_data();
  base::LogCapture quiet;
  for (auto _ : state) {
    auto batch =
        mailfiles::read_mbox_file(data_dir() / "in.mbox", kFolder, mailfiles::kImportByteCap);
    if (!batch) return state.SkipWithError(store::fmt_store_error(batch.error()).c_str());
    state.counters["messages"] = static_cast<double>(batch->items.size());
  }
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

// Exports the imported messages from the store's blobs; the import itself is not timed.
void BM_MboxExport(benchmark::State& state) {
  ensure_data();
  base::LogCapture quiet;
  base::testing::ScratchFolder scratch;
  auto opened = store::Store::open(scratch.path() / "profile", {});
  model::Mailbox mailbox = *opened->load();
  auto result = mailfiles::import_mbox(mailbox, data_dir() / "in.mbox", kFolder,
                                       mailfiles::kImportByteCap, &*opened);
  if (!result) return state.SkipWithError(store::fmt_store_error(result.error()).c_str());
  std::vector<const model::MailItem*> items;
  for (const model::MailItem& item : mailbox.mail) items.push_back(&item);
  for (auto _ : state) {
    auto exported = mailfiles::export_mbox(scratch.path() / "out.mbox", items, &*opened);
    if (!exported) return state.SkipWithError(store::fmt_store_error(exported.error()).c_str());
    state.counters["messages"] = static_cast<double>(exported->messages);
    state.counters["rebuilt"] = static_cast<double>(exported->rebuilt.size());
  }
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

BENCHMARK(BM_MboxImport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MaildirImport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MboxReadOnly)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MboxExport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
