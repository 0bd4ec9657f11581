// Spelling: checking a long text (words per second, goal at least 2 million on one core),
// the first suggestion of a process, which loads the word lists and builds the deletion
// index (goal at most 300 ms), and later suggestions (goal at most 2 ms each). The text's
// size in words is the argument of BM_CheckText.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "proof/dictionary.h"
#include "proof/speller.h"
#include "proof/suggest.h"
#include "proof/text_check.h"
#include "proof/tokens.h"
#include "proof/word_lists.h"

namespace {

using namespace qm::proof;

// Mail-like prose: common words in sentences, with names, numbers, an address, a file name
// and a misspelling now and then. Deterministic.
std::string mail_text(size_t words) {
  const auto dictionary = shared_dictionary();
  std::vector<std::string_view> common;
  for (const auto& [word, rank] : dictionary->frequency_rank) common.push_back(word);
  std::sort(common.begin(), common.end());
  const std::string_view extras[] = {"Paris",  "2024",  "bob@example.com", "report.pdf", "recieve",
                                     "Monday", "don't", "well-known",      "(see also)", "NASA"};
  std::string text;
  uint32_t state = 12345;
  for (size_t i = 0; i < words; ++i) {
    state = state * 1103515245u + 12345u;
    const uint32_t pick = state >> 8;
    const bool sentence_start = i % 12 == 0;
    std::string word(pick % 17 == 0 ? extras[pick % std::size(extras)]
                                    : common[pick % common.size()]);
    if (sentence_start && word[0] >= 'a' && word[0] <= 'z')
      word[0] = static_cast<char>(word[0] - 32);
    text += word;
    text += i % 12 == 11 ? ". " : (pick % 9 == 0 ? ", " : " ");
    if (i % 120 == 119) text += "\n\n";
  }
  return text;
}

void BM_CheckText(benchmark::State& state) {
  const size_t words = static_cast<size_t>(state.range(0));
  const std::string text = mail_text(words);
  const Speller speller = new_speller();
  size_t issues = 0;
  for (auto _ : state) {
    const auto found = check_text(speller, text, 0);
    issues = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["issues"] = static_cast<double>(issues);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
}
BENCHMARK(BM_CheckText)->Arg(100000)->Unit(benchmark::kMillisecond);

// The word cutting alone, the part of checking that ICU's word breaks do.
void BM_WordTokens(benchmark::State& state) {
  const size_t words = static_cast<size_t>(state.range(0));
  const std::string text = mail_text(words);
  for (auto _ : state) benchmark::DoNotOptimize(word_tokens(text).data());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
}
BENCHMARK(BM_WordTokens)->Arg(100000)->Unit(benchmark::kMillisecond);

// A process's first suggestion: a dictionary loaded from the compiled-in lists and its
// deletion index built, as the first request after start does.
void BM_FirstSuggestion(benchmark::State& state) {
  for (auto _ : state) {
    const Speller speller =
        new_speller(load_dictionaries(main_word_list(), proper_name_list(), frequency_list()));
    benchmark::DoNotOptimize(spell_suggest(speller, "recieve", 5));
  }
}
BENCHMARK(BM_FirstSuggestion)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LaterSuggestions(benchmark::State& state) {
  const Speller speller = new_speller();
  spell_suggest(speller, "warm", 5);  // builds the index outside the timing
  const std::string_view typed[] = {"teh",           "recieve",    "accomodate", "goverment",
                                    "definately",    "alot",       "tommorow",   "wich",
                                    "seperate",      "neccessary", "Occurence",  "intresting",
                                    "responsiblity", "knowlege",   "beleive",    "arguement"};
  for (auto _ : state) {
    for (const std::string_view word : typed)
      benchmark::DoNotOptimize(spell_suggest(speller, word, 5));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * std::size(typed)));
}
BENCHMARK(BM_LaterSuggestions)->Unit(benchmark::kMicrosecond);

// The slowest case of the full edit search: a word of 24 letters.
void BM_LongWordSuggestion(benchmark::State& state) {
  const Speller speller = new_speller();
  spell_suggest(speller, "warm", 5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(spell_suggest(speller, "internationalisationsxyz", 5));
  }
}
BENCHMARK(BM_LongWordSuggestion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
