// Throughput of the text primitives that run over whole message bodies and folder lists:
// UTF-8 checking and repair, lower-casing, Base64. Sizes in bytes: --benchmark_filter and
// the built-in ranges (1 KiB to 4 MiB) choose what runs.
#include <benchmark/benchmark.h>

#include <string>

#include "base/base64.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace {

std::string mixed_text(size_t size) {
  const std::string piece = "Grüße aus Köln, ΟΔΟΣ İstanbul, plain ASCII words and 日本語. ";
  std::string text;
  while (text.size() < size) text += piece;
  return std::string(qm::base::truncate_utf8(text, size));
}

void BM_IsValidUtf8(benchmark::State& state) {
  const std::string text = mixed_text(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qm::base::is_valid_utf8(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ToValidUtf8Damaged(benchmark::State& state) {
  std::string text = mixed_text(static_cast<size_t>(state.range(0)));
  for (size_t i = 0; i < text.size(); i += 97) text[i] = '\xFF';
  for (auto _ : state) benchmark::DoNotOptimize(qm::base::to_valid_utf8(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ToLowerMixed(benchmark::State& state) {
  const std::string text = mixed_text(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qm::base::to_lower(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ToLowerShortNames(benchmark::State& state) {
  // Folder-name sized texts: the per-call cost dominates.
  const std::string names[] = {"Inbox", "Projekte Köln", "ΑΡΧΕΙΟ", "Sent Items"};
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(qm::base::to_lower(name));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * std::size(names)));
}

void BM_Base64Decode(benchmark::State& state) {
  const std::string text = qm::base::base64_encode(mixed_text(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(qm::base::base64_decode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Base64Encode(benchmark::State& state) {
  const std::string bytes = mixed_text(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qm::base::base64_encode(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_IsValidUtf8)->Range(1 << 10, 4 << 20);
BENCHMARK(BM_ToValidUtf8Damaged)->Range(1 << 10, 4 << 20);
BENCHMARK(BM_ToLowerMixed)->Range(1 << 10, 4 << 20);
BENCHMARK(BM_ToLowerShortNames);
BENCHMARK(BM_Base64Decode)->Range(1 << 10, 4 << 20);
BENCHMARK(BM_Base64Encode)->Range(1 << 10, 4 << 20);

BENCHMARK_MAIN();
