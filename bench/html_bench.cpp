// Speed of the HTML conversions: real-looking newsletters from testdata/html (goals: 40 MB/s
// for html_to_doc, 80 MB/s for html_to_text on one core) and hostile inputs at full size
// (goal: each within a second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "html/convert.h"
#include "html/doc_to_html.h"
#include "html/doc_to_text.h"
#include "html/testing/hostile_inputs.h"

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// testdata/html of the source tree, found above the working folder or the executable.
std::filesystem::path testdata() {
  for (std::filesystem::path start :
       {std::filesystem::current_path(), std::filesystem::read_symlink("/proc/self/exe")}) {
    for (std::filesystem::path dir = start; dir.has_relative_path(); dir = dir.parent_path()) {
      if (std::filesystem::exists(dir / "testdata/html")) return dir / "testdata/html";
    }
  }
  return "testdata/html";
}

std::vector<std::pair<std::string, std::string>> newsletters() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(testdata())) {
    if (entry.path().extension() == ".html") {
      files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void html_to_doc_bench(benchmark::State& state, const std::string& html) {
  for (auto _ : state) benchmark::DoNotOptimize(qm::html::html_to_doc(html));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}

void html_to_text_bench(benchmark::State& state, const std::string& html) {
  for (auto _ : state) benchmark::DoNotOptimize(qm::html::html_to_text(html));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}

void round_trip_bench(benchmark::State& state, const std::string& html) {
  const auto doc = qm::html::html_to_doc(html);
  for (auto _ : state) benchmark::DoNotOptimize(qm::html::doc_to_html(doc));
}

void text_to_html_bench(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(qm::html::text_to_html(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  static const auto files = newsletters();
  for (const auto& [name, html] : files) {
    benchmark::RegisterBenchmark(("html_to_doc/" + name).c_str(), html_to_doc_bench, html);
    benchmark::RegisterBenchmark(("html_to_text/" + name).c_str(), html_to_text_bench, html);
    benchmark::RegisterBenchmark(("doc_to_html/" + name).c_str(), round_trip_bench, html);
  }
  static const std::string plain = [] {
    std::string text;
    for (const auto& [name, html] : files) text += qm::html::html_to_text(html) + "\n\n";
    return text;
  }();
  benchmark::RegisterBenchmark("text_to_html/newsletters", text_to_html_bench, plain);

  static const auto hostile =
      qm::html::testing::hostile_inputs(qm::html::testing::HostileScale::Full);
  for (const auto& input : hostile) {
    benchmark::RegisterBenchmark(("hostile_html_to_doc/" + input.name).c_str(),
                                 [&input](benchmark::State& state) {
                                   for (auto _ : state) {
                                     benchmark::DoNotOptimize(qm::html::html_to_doc(input.html));
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("hostile_html_to_text/" + input.name).c_str(),
                                 [&input](benchmark::State& state) {
                                   for (auto _ : state) {
                                     benchmark::DoNotOptimize(qm::html::html_to_text(input.html));
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
