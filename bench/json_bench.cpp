// JSON reading and writing over a large string-heavy document: a list of message-like
// records whose bodies are long mail-like texts (line breaks, now and then a quotation
// mark or a letter beyond ASCII).
//
//   scripts/bench.sh json_bench -- --json_mb=200
//
// Reads into a value tree, pulls every token through the tokenizer, reads the same
// document as stored records, and writes both forms back.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_reader.h"
#include "base/json_value.h"
#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "base/record.h"

namespace bench {

struct Stamp {
  int64_t unix = 0;
  int32_t offset_min = 0;
};
struct Address {
  std::optional<std::string> name;
  std::string addr;
};
struct Body {
  std::string format;
  std::optional<std::string> text;
  std::optional<std::string> html;
};
struct Message {
  uint64_t id = 0;
  uint64_t folder = 0;
  std::string subject;
  std::optional<Address> from;
  std::vector<Address> to;
  Stamp received;
  bool read = false;
  std::vector<std::string> categories;
  std::string preview;
  Body body;
};

}  // namespace bench

namespace qm::base {

template <>
const StoredType& stored_type<bench::Stamp>() {
  static const Record<bench::Stamp> type("Stamp", {field<&bench::Stamp::unix>("unix"),
                                                   field<&bench::Stamp::offset_min>("offset_min")});
  return type;
}
template <>
const StoredType& stored_type<bench::Address>() {
  static const Record<bench::Address> type(
      "Address", {field<&bench::Address::name>("name"), field<&bench::Address::addr>("addr")});
  return type;
}
template <>
const StoredType& stored_type<bench::Body>() {
  static const Record<bench::Body> type(
      "Body", {field<&bench::Body::format>("format"), field<&bench::Body::text>("text"),
               field<&bench::Body::html>("html")});
  return type;
}
template <>
const StoredType& stored_type<bench::Message>() {
  using bench::Message;
  static const Record<Message> type(
      "Message", {field<&Message::id>("id"), field<&Message::folder>("folder"),
                  field<&Message::subject>("subject"), field<&Message::from>("from"),
                  field<&Message::to>("to"), field<&Message::received>("received"),
                  field<&Message::read>("read"), field<&Message::categories>("categories"),
                  field<&Message::preview>("preview"), field<&Message::body>("body")});
  return type;
}

}  // namespace qm::base

namespace {

using namespace qm::base;

size_t g_megabytes = 200;

// Mail-like text: common English words, one in forty with letters beyond ASCII, a line
// break after one word in twelve (in bodies), now and then a word in quotation marks.
std::string words(std::mt19937_64& rng, size_t bytes, bool lines) {
  static const char* const kWords[] = {
      "the",   "meeting", "is",   "moved", "to",     "Thursday", "please",   "confirm", "budget",
      "and",   "review",  "of",   "for",   "report", "attached", "schedule", "project", "update",
      "with",  "we",      "will", "team",  "next",   "week",     "can",      "you",     "send",
      "notes", "from",    "call", "about", "the",    "new",      "plan",     "thanks",  "regards"};
  static const char* const kAccented[] = {"café", "naïve",  "Grüße", "résumé",
                                          "déjà", "Zürich", "São",   "—"};
  std::string out;
  while (out.size() < bytes) {
    const char* word = rng() % 40 == 0 ? kAccented[rng() % std::size(kAccented)]
                                       : kWords[rng() % std::size(kWords)];
    if (rng() % 200 == 0) {
      out += '"';
      out += word;
      out += '"';
    } else {
      out += word;
    }
    out += lines && rng() % 12 == 0 ? '\n' : ' ';
  }
  return out;
}

std::vector<bench::Message> make_messages(size_t target_bytes) {
  std::mt19937_64 rng(42);
  std::vector<bench::Message> messages;
  size_t approx = 0;
  for (uint64_t id = 1; approx < target_bytes; ++id) {
    bench::Message m;
    m.id = id;
    m.folder = id % 17;
    m.subject = words(rng, 20 + rng() % 60, false);
    m.from = bench::Address{"Sender " + std::to_string(id % 97),
                            "sender" + std::to_string(id % 97) + "@example.com"};
    for (int i = 0; i < 2; ++i)
      m.to.push_back({std::nullopt, "to" + std::to_string(rng() % 1000) + "@example.org"});
    m.received = {1700000000 + static_cast<int64_t>(id), 60};
    m.read = (id % 3) == 0;
    m.categories = {"Work", "Red category"};
    m.body.format = "PlainText";
    m.body.text = words(rng, 500 + rng() % 3000, true);
    m.preview = m.body.text->substr(0, 200);
    approx += m.subject.size() + m.preview.size() + m.body.text->size() + 300;
    messages.push_back(std::move(m));
  }
  return messages;
}

const std::string& document() {
  static const std::string text = [] {
    std::string out;
    JsonWriter w(out);
    if (!write_stored(w, make_messages(g_megabytes * 1000 * 1000))) std::abort();
    return out;
  }();
  return text;
}

void BM_ReadValue(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = read_json(text);
    if (!value) state.SkipWithError(value.error().text().c_str());
    state.PauseTiming();
    { auto drop = std::move(value); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Pulls every token as a record reader does: keys and strings decoded, numbers
// converted, arrays and objects entered; nothing is kept.
bool pull(JsonReader& in, size_t& sink) {
  std::string_view text;
  JsonNumber number;
  bool first = true;
  bool more = false;
  switch (in.peek()) {
    case '"':
      if (!in.read_string(text)) return false;
      sink += text.size();
      return true;
    case 'n':
      return in.read_literal("null");
    case 't':
      return in.read_literal("true");
    case 'f':
      return in.read_literal("false");
    case '[':
      if (!in.enter()) return false;
      for (;;) {
        if (!in.next_element(first, more)) return false;
        if (!more) break;
        if (!pull(in, sink)) return false;
      }
      in.leave();
      return in.end_array();
    case '{':
      if (!in.enter()) return false;
      for (;;) {
        if (!in.next_key(first, more, text)) return false;
        if (!more) break;
        sink += text.size();
        if (!in.read_colon() || !pull(in, sink)) return false;
      }
      in.leave();
      return in.end_object();
    default:
      if (!in.read_number(number)) return false;
      sink += number.u;
      return true;
  }
}

void BM_PullTokens(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    JsonReader in(text);
    size_t sink = 0;
    if (!pull(in, sink) || !in.finish()) state.SkipWithError(in.error().text().c_str());
    benchmark::DoNotOptimize(sink);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SkipValue(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    JsonReader in(text);
    if (!in.skip_value() || !in.finish()) state.SkipWithError(in.error().text().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadRecords(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto messages = read_stored_text<std::vector<bench::Message>>(text);
    if (!messages) state.SkipWithError(messages.error().text().c_str());
    state.PauseTiming();
    { auto drop = std::move(messages); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The output buffer is kept and filled once before timing, as a journal buffer is
// reused: the figures are for writing, not for the kernel handing out fresh pages.
std::string& output_buffer() {
  static std::string out = [] {
    std::string s;
    s.resize(document().size() + (1 << 20), ' ');
    return s;
  }();
  return out;
}

void BM_WriteValue(benchmark::State& state) {
  const JsonValue value = read_json(document()).value();
  std::string& out = output_buffer();
  for (auto _ : state) {
    out.clear();
    JsonWriter w(out);
    if (!write_json_value(w, value)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

void BM_WriteRecords(benchmark::State& state) {
  const auto messages = read_stored_text<std::vector<bench::Message>>(document()).value();
  std::string& out = output_buffer();
  for (auto _ : state) {
    out.clear();
    JsonWriter w(out);
    if (!write_stored(w, messages)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

// The snapshot path: records through the 8192-byte file buffer (to /dev/null).
void BM_WriteRecordsToFile(benchmark::State& state) {
  const auto messages = read_stored_text<std::vector<bench::Message>>(document()).value();
  const int fd = ::open("/dev/null", O_WRONLY);
  for (auto _ : state) {
    JsonFileSink sink(fd);
    JsonWriter w(sink);
    if (!write_stored(w, messages) || !sink.flush()) state.SkipWithError("write failed");
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

BENCHMARK(BM_ReadValue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullTokens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SkipValue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteValue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteRecordsToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // --json_mb=N: the document's size in megabytes (default 200).
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--json_mb=", 10) == 0) {
      g_megabytes = std::strtoul(argv[i] + 10, nullptr, 10);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  std::fprintf(stderr, "document: %zu bytes\n", document().size());
  if (const char* path = std::getenv("QM_JSON_BENCH_SAVE")) {
    // Keeps the document for profiling outside the benchmark.
    if (FILE* f = std::fopen(path, "wb")) {
      std::fwrite(document().data(), 1, document().size(), f);
      std::fclose(f);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
