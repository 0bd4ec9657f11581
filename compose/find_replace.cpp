#include "compose/find_replace.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "compose/deleting.h"
#include "compose/range_text.h"
#include "compose/selection.h"
#include "compose/typing.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) out.push_back(base::decode_utf8(text, pos));
  return out;
}

std::u32string searchable(const LeafContent& leaf, bool match_case) {
  std::u32string hay = search_text_of_atoms(leaf.atoms);
  return match_case ? hay : fold_case(hay);
}

// The run style of replacement text that starts at atom lo.
RunStyle replacement_style(const LeafContent& leaf, uint64_t lo) {
  if (lo < leaf.atoms.size()) return atom_style(leaf, leaf.atoms[lo]);
  if (lo > 0) return atom_style(leaf, leaf.atoms[lo - 1]);
  return RunStyle{};
}

}  // namespace

std::u32string fold_case(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) {
    if (c >= U'A' && c <= U'Z') {
      c = c - U'A' + U'a';
    } else if (c >= 0xC0) {
      c = base::lower_char(c);
    }
  }
  return out;
}

std::string prepare_replacement(std::string_view text) {
  std::string out = clean_typed_text(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

bool find_next(ComposeWindow& window, std::string_view text, bool match_case) {
  normalize_after_edit(window);
  if (text.empty()) return false;
  const std::u32string raw = decode(text);
  const std::u32string needle = match_case ? raw : fold_case(raw);
  const BlockList& blocks = window.body.blocks;
  const auto leaves = collect_leaf_paths(blocks);
  const uint64_t c = leaves.size();
  if (c == 0) return false;
  const DocPosition start = ordered(window.selection).end;
  const auto it = std::find(leaves.begin(), leaves.end(), start.path);
  const uint64_t m = it == leaves.end() ? 0 : static_cast<uint64_t>(it - leaves.begin());
  const uint64_t s = start.offset;
  for (uint64_t i = 0; i <= c; ++i) {
    const BlockPath& path = leaves[(m + i) % c];
    const auto leaf = block_at_path(blocks, path);
    if (!leaf) continue;
    const std::u32string hay = searchable(*leaf, match_case);
    const uint64_t from = i == 0 ? s : 0;
    if (hay.size() <= from) continue;
    const size_t d = hay.find(needle, from);
    if (d == std::u32string::npos) continue;
    if (i == c && d >= s) return false;
    window.selection = {{path, d}, {path, d + raw.size()}};
    return true;
  }
  return false;
}

ReplaceNextResult replace_next(ComposeWindow& window, std::string_view find,
                               std::string_view replacement, bool match_case) {
  normalize_after_edit(window);
  ReplaceNextResult result;
  const std::string sel = selected_text(window);
  const bool equal = match_case ? sel == find : fold_case(decode(sel)) == fold_case(decode(find));
  if (!find.empty() && !sel.empty() && equal) {
    const DocRange range = ordered(window.selection);
    BlockList& blocks = window.body.blocks;
    if (auto leaf = block_at_path(blocks, range.start.path)) {
      const std::string r = prepare_replacement(replacement);
      const uint64_t s = range.start.offset;
      const uint64_t lo = std::min<uint64_t>(s, leaf->atoms.size());
      const RunStyle style = replacement_style(*leaf, lo);
      // The whole selection goes, also when it spans several leaves.
      const DocPosition at = delete_range(blocks, range.start, range.end);
      if (auto target = block_at_path(blocks, at.path)) {
        const uint64_t p = std::min<uint64_t>(at.offset, target->atoms.size());
        const auto atoms = char_atoms(r, intern_run_style(*target, style));
        target->atoms.insert(target->atoms.begin() + static_cast<std::ptrdiff_t>(p), atoms.begin(),
                             atoms.end());
        write_leaf(blocks, at.path, *target);
        window.selection = collapsed_selection({at.path, p + atoms.size()});
      }
      window.dirty = true;
      result.replaced = true;
    }
  }
  result.found = find_next(window, find, match_case);
  return result;
}

uint64_t replace_all(ComposeWindow& window, std::string_view find, std::string_view replacement,
                     bool match_case) {
  normalize_after_edit(window);
  if (find.empty()) return 0;
  const std::u32string raw = decode(find);
  const std::u32string needle = match_case ? raw : fold_case(raw);
  const uint64_t k = raw.size();
  const std::string r = prepare_replacement(replacement);
  BlockList& blocks = window.body.blocks;
  uint64_t total = 0;
  for (const BlockPath& path : collect_leaf_paths(blocks)) {
    if (total >= kMaxReplacements) break;
    auto leaf = block_at_path(blocks, path);
    if (!leaf || leaf->kind == LeafKind::Rule) continue;
    const std::u32string hay = searchable(*leaf, match_case);
    // The occurrences are found in the leaf as it was: the text after a replacement is the
    // old text, and the search goes on after the text that was replaced.
    std::vector<LeafAtom> atoms;
    uint64_t copied = 0;
    for (size_t t = hay.find(needle); t != std::u32string::npos && total < kMaxReplacements;
         t = hay.find(needle, t + k)) {
      atoms.insert(atoms.end(), leaf->atoms.begin() + static_cast<std::ptrdiff_t>(copied),
                   leaf->atoms.begin() + static_cast<std::ptrdiff_t>(t));
      const auto inserted = char_atoms(r, intern_run_style(*leaf, replacement_style(*leaf, t)));
      atoms.insert(atoms.end(), inserted.begin(), inserted.end());
      copied = t + k;
      ++total;
    }
    if (copied == 0) continue;
    atoms.insert(atoms.end(), leaf->atoms.begin() + static_cast<std::ptrdiff_t>(copied),
                 leaf->atoms.end());
    leaf->atoms = std::move(atoms);
    write_leaf(blocks, path, *leaf);
  }
  if (total > 0) {
    window.dirty = true;
    normalize_after_edit(window);
  }
  return total;
}

}  // namespace qm::compose
