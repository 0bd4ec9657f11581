// A document read from its JSON form and edited as a compose body: no crash, the body
// keeps a leaf and a valid selection after every edit, converts back exactly, and undoing
// every edit gives back the document that was read. The edits are chosen by a hash of
// the input.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>

#include "base/fnv.h"
#include "base/record.h"
#include "compose/deleting.h"
#include "compose/fragments.h"
#include "compose/list_structure.h"
#include "compose/selection.h"
#include "compose/typing.h"
#include "compose/undo.h"
#include "stored/document.h"

namespace {

using namespace qm;
using namespace qm::compose;

void check(bool ok) {
  if (!ok) std::abort();
}

void check_window(const ComposeWindow& w) {
  check(!collect_leaf_paths(w.body.blocks).empty());
  for (const DocPosition* p : {&w.selection.anchor, &w.selection.focus}) {
    check(is_leaf_path(w.body.blocks, p->path));
    check(p->offset <= leaf_len(w.body.blocks, p->path));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = base::read_stored_text<model::Doc>(text);
  if (!doc) return 0;
  ComposeWindow w;
  w.body = to_body(*doc);
  check(to_model(w.body) == *doc);
  normalize_after_edit(w);
  const model::Doc first = to_model(w.body);
  std::mt19937 rng(static_cast<uint32_t>(base::fnv1a64(text)));
  for (int step = 0; step < 12; ++step) {
    const auto leaves = collect_leaf_paths(w.body.blocks);
    const BlockPath& leaf = leaves[rng() % leaves.size()];
    const DocPosition at{leaf, rng() % (leaf_len(w.body.blocks, leaf) + 2)};
    switch (rng() % 7) {
      case 0:
        set_selection(w, w.selection.anchor, at);
        break;
      case 1:
        edit_with_undo(w, EditKind::InsertText, [](ComposeWindow& win) { type_text(win, "x"); });
        break;
      case 2:
        edit_with_undo(w, std::nullopt, [](ComposeWindow& win) { type_text(win, "a\nb"); });
        break;
      case 3:
        edit_with_undo(w, EditKind::DeleteBackward, delete_backward);
        break;
      case 4:
        edit_with_undo(w, EditKind::DeleteForward, delete_forward);
        break;
      case 5: {
        const Fragment copied = copy_selection_blocks(w);
        push_undo_snapshot(w);
        paste_blocks(w, copied, static_cast<PasteMode>(rng() % 3));
        normalize_after_edit(w);
        break;
      }
      default:
        push_undo_snapshot(w);
        apply_list_format(w, static_cast<ListChoice>(rng() % 3), 1);
        normalize_after_edit(w);
    }
    check_window(w);
  }
  check(to_body(to_model(w.body)) == w.body);
  while (undo_edit(w)) {
  }
  check(to_model(w.body) == first);
  return 0;
}
