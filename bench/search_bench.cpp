// Search over generated mail with realistic bodies: building the whole index, its memory
// against the text it indexes, query latency (p50 and p99 over varied queries, no answer
// cache) and the cost of one new message. The argument is the number of messages;
// --benchmark_filter chooses what runs (the 1,000,000 runs are listed but heavy).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/mailbox.h"
#include "search/index_refresh.h"
#include "search/ranking.h"
#include "search/search_index.h"

namespace {

using namespace qm;

constexpr int64_t kNow = 1735689600;  // 2025-01-01

// Words of 2 to 11 letters drawn with a Zipf law, as in running text.
class WordSource {
 public:
  explicit WordSource(std::mt19937& rng) : rng_(rng) {
    std::uniform_int_distribution<int> len(2, 11), letter(0, 25);
    for (int i = 0; i < 40000; ++i) {
      std::string w;
      for (int n = len(rng_); n > 0; --n) w += static_cast<char>('a' + letter(rng_));
      words_.push_back(std::move(w));
    }
    double total = 0;
    for (size_t r = 1; r <= words_.size(); ++r) total += 1.0 / static_cast<double>(r);
    double sum = 0;
    for (size_t r = 1; r <= words_.size(); ++r) {
      sum += 1.0 / static_cast<double>(r) / total;
      cumulative_.push_back(sum);
    }
  }
  const std::string& word() {
    const double u = std::uniform_real_distribution<double>(0, 1)(rng_);
    const size_t r = static_cast<size_t>(
        std::lower_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin());
    return words_[std::min(r, words_.size() - 1)];
  }
  const std::string& word_of_rank(size_t r) const { return words_[r]; }
  std::string sentence(int words) {
    std::string s;
    for (int i = 0; i < words; ++i) {
      std::string w = word();
      if (i == 0) w[0] = static_cast<char>(w[0] - 32);
      s += w;
      s += i + 1 == words ? ". " : (i % 9 == 8 ? ", " : " ");
    }
    return s;
  }

 private:
  std::mt19937& rng_;
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
};

struct Corpus {
  model::Mailbox mailbox;
  std::vector<std::string> people;
  uint64_t text_bytes = 0;
  std::unique_ptr<WordSource> words;
  std::mt19937 rng{1234};
};

model::MailItem make_message(Corpus& c) {
  std::uniform_int_distribution<int> paragraphs(1, 5), sentences(2, 6), sentence_len(5, 18),
      person(0, static_cast<int>(c.people.size()) - 1), recipients(1, 3), copies(0, 2),
      attach(0, 9), age(0, 730 * 86400);
  model::MailItem m;
  m.folder = 1;
  m.subject = c.words->sentence(std::uniform_int_distribution<int>(3, 9)(c.rng));
  auto box = [&] {
    const std::string& p = c.people[static_cast<size_t>(person(c.rng))];
    return mime::Mailbox{p.substr(0, p.find('@')), p};
  };
  m.from = box();
  for (int n = recipients(c.rng); n > 0; --n) m.to.push_back(box());
  for (int n = copies(c.rng); n > 0; --n) m.cc.push_back(box());
  std::string body;
  for (int p = paragraphs(c.rng); p > 0; --p) {
    for (int s = sentences(c.rng); s > 0; --s) body += c.words->sentence(sentence_len(c.rng));
    body += "\n\n";
  }
  m.body.text = body;
  if (attach(c.rng) == 0)
    m.attachments.push_back({c.words->word() + ".pdf", "application/pdf", 1000, {}, false});
  m.received.unix = kNow - age(c.rng);
  m.sent = base::DateTime{m.received.unix - 60, 0};
  m.size = body.size() + 2000;
  m.read = attach(c.rng) > 2;
  c.text_bytes += m.subject.size() + body.size();
  for (const auto* list : {&m.to, &m.cc}) {
    for (const auto& b : *list) c.text_bytes += b.name->size() + 1 + b.addr.size();
  }
  c.text_bytes += m.from->name->size() + 1 + m.from->addr.size();
  for (const auto& a : m.attachments) c.text_bytes += a.filename.size();
  return m;
}

Corpus& corpus(int64_t messages) {
  static std::map<int64_t, std::unique_ptr<Corpus>> made;
  auto& slot = made[messages];
  if (!slot) {
    slot = std::make_unique<Corpus>();
    slot->words = std::make_unique<WordSource>(slot->rng);
    for (int i = 0; i < 3000; ++i) {
      slot->people.push_back(slot->words->word_of_rank(static_cast<size_t>(500 + i)) + "." +
                             slot->words->word_of_rank(static_cast<size_t>(4000 + i)) +
                             "@example.com");
    }
    for (int64_t i = 0; i < messages; ++i)
      model::insert_mail_item(slot->mailbox, make_message(*slot));
  }
  return *slot;
}

int64_t peak_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// What the index holds, counted from its containers (heap blocks at their capacities,
// hash and tree nodes at their typical sizes in libstdc++).
uint64_t index_bytes(const search::SearchIndex& index) {
  uint64_t bytes = index.postings.capacity() * sizeof(index.postings[0]);
  for (const auto& list : index.postings) bytes += list.capacity() * sizeof(search::Posting);
  bytes += index.items.capacity() * sizeof(search::IndexedItem);
  for (const auto& item : index.items) {
    bytes += item.positions.capacity();
    if (item.addresses.capacity() > 15) bytes += item.addresses.capacity() + 1;
  }
  bytes += index.tokens.memory_bytes();
  for (const auto& [token, id] : index.sorted_tokens) {
    bytes += 80 + (token.capacity() > 15 ? token.capacity() + 1 : 0);
  }
  bytes += index.ids.bucket_count() * 8 + index.ids.size() * 24;
  bytes += index.fingerprints.bucket_count() * 8 + index.fingerprints.size() * 24;
  bytes += index.live.capacity() * 8;
  return bytes;
}

search::SearchIndex& built_index(int64_t messages) {
  static std::map<int64_t, std::unique_ptr<search::SearchIndex>> built;
  auto& slot = built[messages];
  if (!slot) {
    slot = std::make_unique<search::SearchIndex>();
    search::refresh_index(*slot, corpus(messages).mailbox);
  }
  return *slot;
}

void BM_BuildIndex(benchmark::State& state) {
  Corpus& c = corpus(state.range(0));
  const int64_t rss_before = peak_rss_kb();
  uint64_t bytes = 0;
  for (auto _ : state) {
    search::SearchIndex index;
    search::refresh_index(index, c.mailbox);
    state.PauseTiming();
    bytes = index_bytes(index);
    state.ResumeTiming();
  }
  search::SearchIndex sample;
  search::refresh_index(sample, c.mailbox);
  uint64_t postings = 0, posting_capacity = 0, positions = 0;
  for (const auto& list : sample.postings) {
    postings += list.size();
    posting_capacity += list.capacity();
  }
  for (const auto& item : sample.items) positions += item.field_ends.back();
  state.counters["postings_M"] = static_cast<double>(postings) / 1e6;
  state.counters["posting_slack"] =
      static_cast<double>(posting_capacity) / static_cast<double>(postings);
  state.counters["positions_M"] = static_cast<double>(positions) / 1e6;
  state.counters["text_MB"] = static_cast<double>(c.text_bytes) / 1e6;
  state.counters["index_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["index_per_text"] = static_cast<double>(bytes) / static_cast<double>(c.text_bytes);
  state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_kb()) / 1024;
  state.counters["rss_growth_MB"] = static_cast<double>(peak_rss_kb() - rss_before) / 1024;
}

// Latency of one kind of query over many variants: p50 and p99 in milliseconds.
void run_latency(benchmark::State& state, const std::vector<std::string>& texts) {
  search::SearchIndex& index = built_index(state.range(0));
  search::QueryContext context;
  context.now = kNow;
  std::vector<search::Query> queries;
  for (const auto& t : texts) queries.push_back(search::parse_query(t));
  std::vector<double> ms;
  size_t hits = 0;
  size_t i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto found = search::run_query(index, queries[i++ % queries.size()], context, {});
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    hits += found.size();
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(ms.size());
}

std::vector<std::string> words_of_rank(size_t from, size_t count, size_t step) {
  WordSource& w = *corpus(1).words;
  std::vector<std::string> out;
  for (size_t i = 0; i < count; ++i) out.push_back(w.word_of_rank(from + i * step));
  return out;
}

void BM_QueryWord(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const auto& w : words_of_rank(20, 64, 37)) texts.push_back("\"" + w + "\"");
  run_latency(state, texts);
}
void BM_QueryTwoWords(benchmark::State& state) {
  std::vector<std::string> texts;
  const auto a = words_of_rank(10, 64, 29), b = words_of_rank(300, 64, 53);
  for (size_t i = 0; i < a.size(); ++i) texts.push_back("\"" + a[i] + "\" \"" + b[i] + "\"");
  run_latency(state, texts);
}
void BM_QueryPhrase(benchmark::State& state) {
  std::vector<std::string> texts;
  const auto a = words_of_rank(0, 64, 3), b = words_of_rank(1, 64, 5);
  for (size_t i = 0; i < a.size(); ++i) texts.push_back("\"" + a[i] + " " + b[i] + "\"");
  run_latency(state, texts);
}
// Phrases of words of middling frequency, as people usually quote them.
void BM_QueryPhraseMidFrequency(benchmark::State& state) {
  std::vector<std::string> texts;
  const auto a = words_of_rank(100, 64, 23), b = words_of_rank(150, 64, 31);
  for (size_t i = 0; i < a.size(); ++i) texts.push_back("\"" + a[i] + " " + b[i] + "\"");
  run_latency(state, texts);
}
void BM_QueryFrom(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const auto& w : words_of_rank(500, 64, 41)) texts.push_back("from:" + w);
  run_latency(state, texts);
}
void BM_QueryDateRange(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int m = 1; m <= 12; ++m)
    texts.push_back("received:2024-" + std::to_string(m) + "-01..2024-" + std::to_string(m) +
                    "-20");
  run_latency(state, texts);
}
void BM_QueryOneLetterPrefix(benchmark::State& state) {
  std::vector<std::string> texts;
  for (char c = 'a'; c <= 'z'; ++c) texts.push_back(std::string(1, c));
  run_latency(state, texts);
}

void BM_IndexOneNewMessage(benchmark::State& state) {
  search::SearchIndex& index = built_index(state.range(0));
  Corpus& c = corpus(state.range(0));
  uint64_t id = 1ULL << 40;
  for (auto _ : state) {
    state.PauseTiming();
    model::MailItem m = make_message(c);
    m.id = ++id;
    const auto fields = search::collect_mail_fields(m);
    state.ResumeTiming();
    search::index_item(index, fields);
  }
}

// A new message as the engine sees it: the data set gains an item and the next refresh
// makes its full pass, comparing with the data set it saw before.
void BM_RefreshAfterOneNewMessage(benchmark::State& state) {
  Corpus& c = corpus(state.range(0));
  search::SearchIndex index;
  model::Mailbox mailbox = c.mailbox;
  search::refresh_index(index, mailbox);
  for (auto _ : state) {
    state.PauseTiming();
    model::insert_mail_item(mailbox, make_message(c));
    state.ResumeTiming();
    search::refresh_index(index, mailbox);
  }
}

BENCHMARK(BM_BuildIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QueryWord)->Arg(100000)->Iterations(640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryTwoWords)->Arg(100000)->Iterations(640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryPhrase)->Arg(100000)->Iterations(640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryPhraseMidFrequency)->Arg(100000)->Iterations(640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryFrom)->Arg(100000)->Iterations(640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryDateRange)->Arg(100000)->Iterations(240)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueryOneLetterPrefix)->Arg(100000)->Iterations(260)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexOneNewMessage)->Arg(100000)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshAfterOneNewMessage)
    ->Arg(100000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
