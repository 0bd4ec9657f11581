// The compose editor on large bodies: keystrokes with undo, pasting many lines, and the
// memory that undo snapshots of a large body take. Sizes are arguments (body bytes,
// lines).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "compose/find_replace.h"
#include "compose/fragments.h"
#include "compose/list_bindings.h"
#include "compose/selection.h"
#include "compose/typing.h"
#include "compose/undo.h"
#include "model/list_format.h"

namespace {

using namespace qm;
using namespace qm::compose;

// A body of about `bytes` bytes in paragraphs of some 200 characters.
ComposeWindow window_with_body(size_t bytes) {
  const std::string line =
      "The quarterly figures are attached; the numbers for the northern region are still "
      "provisional and will change once the last invoices are in. Let me know what you "
      "think of the new layout.";
  ComposeWindow w;
  size_t size = 0;
  while (size < bytes) {
    w.body.blocks.push_back(Block::Paragraph{{}, {model::TextInline{line, {}}}});
    size += line.size();
  }
  const uint64_t middle = w.body.blocks.size() / 2;
  w.selection = {{{middle}, 10}, {{middle}, 10}};
  return w;
}

// One iteration is one keystroke, all at one caret: the run shares one undo step.
void BM_TypeIntoLargeBody(benchmark::State& state) {
  ComposeWindow w = window_with_body(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    edit_with_undo(w, EditKind::InsertText, [](ComposeWindow& win) { type_text(win, "x"); });
  }
  state.counters["undo_steps"] = static_cast<double>(w.undo_stack.size());
}
BENCHMARK(BM_TypeIntoLargeBody)->Arg(1 << 20)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The same with every keystroke its own undo step (the caret moved in between), so each
// one pushes a snapshot and the oldest falls off past 100.
void BM_TypeIntoLargeBodyStepEach(benchmark::State& state) {
  ComposeWindow w = window_with_body(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    w.last_edit_run.reset();
    edit_with_undo(w, EditKind::InsertText, [](ComposeWindow& win) { type_text(win, "x"); });
  }
  state.counters["undo_steps"] = static_cast<double>(w.undo_stack.size());
}
BENCHMARK(BM_TypeIntoLargeBodyStepEach)
    ->Arg(1 << 20)
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

std::string many_lines(int64_t lines) {
  std::string text;
  for (int64_t i = 0; i < lines; ++i) text += "pasted line " + std::to_string(i) + " of the text\n";
  return text;
}

// Pasting plain text of many lines into the middle of a paragraph, as one recorded edit.
void BM_PasteLines(benchmark::State& state) {
  const std::string text = many_lines(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ComposeWindow w = window_with_body(20'000);
    state.ResumeTiming();
    push_undo_snapshot(w);
    insert_text(w, text);
    normalize_after_edit(w);
    benchmark::DoNotOptimize(w.body.blocks.size());
  }
}
BENCHMARK(BM_PasteLines)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Pasting a fragment of many paragraphs (merged with the caret's paragraph).
void BM_PasteParagraphs(benchmark::State& state) {
  Fragment fragment;
  for (int64_t i = 0; i < state.range(0); ++i) {
    fragment.doc.blocks.emplace_back(model::ParagraphBlock{
        {}, {model::TextInline{"pasted paragraph " + std::to_string(i), {}}}});
  }
  for (auto _ : state) {
    state.PauseTiming();
    ComposeWindow w = window_with_body(20'000);
    state.ResumeTiming();
    push_undo_snapshot(w);
    paste_blocks(w, fragment, PasteMode::KeepSource);
    normalize_after_edit(w);
    benchmark::DoNotOptimize(w.body.blocks.size());
  }
}
BENCHMARK(BM_PasteParagraphs)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Replacing every occurrence of a word in a body of `bytes` bytes that holds it 100,000
// times (paragraphs of some 200 characters with five occurrences each).
void BM_ReplaceAll(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  const std::string line =
      "The figures for spring are attached and the figures for the north are provisional; "
      "figures from the south follow, and the figures of the east and the figures of the west.";
  ComposeWindow w;
  uint64_t hits = 0;
  for (size_t size = 0; size < bytes; size += line.size()) {
    w.body.blocks.push_back(Block::Paragraph{{}, {model::TextInline{line, {}}}});
    hits += 5;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ComposeWindow copy = w;
    state.ResumeTiming();
    benchmark::DoNotOptimize(replace_all(copy, "figures", "numbers", true));
  }
  state.counters["hits"] = static_cast<double>(std::min<uint64_t>(hits, kMaxReplacements));
}
BENCHMARK(BM_ReplaceAll)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// The markers the editor draws for a body of `lists` numbered lists of three items, each
// bound to a format.
void BM_ListItemMarkers(benchmark::State& state) {
  ComposeWindow w;
  const auto lists = static_cast<uint64_t>(state.range(0));
  for (uint64_t i = 0; i < lists; ++i) {
    ListBlock list{model::NumberedList{1}, {}};
    for (int item = 0; item < 3; ++item) {
      list.items.push_back(BlockList{Block::Paragraph{
          {}, {model::TextInline{"item " + std::to_string(i) + "." + std::to_string(item), {}}}}});
    }
    w.body.blocks.push_back(Block::Paragraph{{}, {model::TextInline{"text between lists", {}}}});
    w.body.blocks.push_back(std::move(list));
  }
  const auto census = list_census(w);
  for (uint64_t i = 0; i < census.size(); ++i) {
    w.list_formats.push_back(
        {i,
         true,
         census[i].preview,
         {model::NumberFormat{model::NumberStyle::LowerRoman, "(", ")", false}}});
  }
  w.list_count = lists;
  for (auto _ : state) benchmark::DoNotOptimize(list_item_markers(w).size());
}
BENCHMARK(BM_ListItemMarkers)->Arg(2000)->Unit(benchmark::kMillisecond);

size_t heap_in_use() {
  return mallinfo2().uordblks;
}

// 100 undo steps, each a keystroke at another place of a large body: the heap that the
// snapshots and the changed blocks take beyond the body itself.
void BM_UndoSnapshotMemory(benchmark::State& state) {
  for (auto _ : state) {
    ComposeWindow w = window_with_body(static_cast<size_t>(state.range(0)));
    const size_t before = heap_in_use();
    const uint64_t paragraphs = w.body.blocks.size();
    for (uint64_t i = 0; i < kMaxUndoSnapshots; ++i) {
      w.selection = collapsed_selection({{i * paragraphs / kMaxUndoSnapshots}, 5});
      push_undo_snapshot(w);
      type_text(w, "x");
    }
    state.counters["bytes_beyond_body"] = static_cast<double>(heap_in_use() - before);
    state.counters["undo_steps"] = static_cast<double>(w.undo_stack.size());
  }
}
BENCHMARK(BM_UndoSnapshotMemory)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
