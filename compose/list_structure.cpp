#include "compose/list_structure.h"

#include <algorithm>
#include <limits>

#include "compose/selection.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

bool same_kind(const model::ListKind& a, const model::ListKind& b) {
  return a.index() == b.index();
}

model::ListKind kind_for(ListChoice choice, uint32_t start) {
  if (choice == ListChoice::Numbered) return model::NumberedList{start};
  return model::BulletList{};
}

bool starts_with(const BlockPath& path, const BlockPath& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// The list item that directly holds the block at `path`, when it is an item's first block.
std::optional<ContainerRef> first_block_of_item(const BlockList& blocks, const BlockPath& path) {
  if (path.empty() || path.back() != 0) return std::nullopt;
  ContainerRef c = innermost_container(blocks, parent_path(path));
  if (c.kind != ContainerKind::ListItem) return std::nullopt;
  return c;
}

// Takes the selected leaves out of the lists around them, level by level, while each is
// the first block of its item.
void unwrap_selected_items(ComposeWindow& window) {
  for (int pass = 0; pass < 64; ++pass) {
    const auto paths = selected_block_paths(window);
    std::optional<ContainerRef> item;
    for (const auto& p : paths) {
      if ((item = first_block_of_item(window.body.blocks, p))) break;
    }
    if (!item) return;
    uint64_t last = item->item;
    for (const auto& p : paths) {
      if (p.size() > item->path.size() && starts_with(p, item->path)) {
        last = std::max(last, p[item->path.size()]);
      }
    }
    const LeafIndices saved = selection_leaf_indices(window);
    unwrap_list_items(window.body.blocks, item->path, item->item, last);
    restore_selection_from_leaf_indices(window, saved);
  }
}

// Makes blocks first..last of the start's block list one list of the kind.
void make_list(ComposeWindow& window, const BlockPath& s, const BlockPath& e,
               const model::ListKind& kind) {
  const BlockPath holder_path = parent_path(s);
  const uint64_t first = s.back();
  uint64_t last = first;
  if (e.size() > holder_path.size() && starts_with(e, holder_path)) {
    last = std::max(first, e[holder_path.size()]);
  }
  const BlockList* holder = block_list_at_path(window.body.blocks, holder_path);
  if (holder == nullptr || first >= holder->size()) return;
  last = std::min<uint64_t>(last, holder->size() - 1);
  ListBlock list{kind, {}};
  for (uint64_t i = first; i <= last; ++i) {
    const Block& b = (*holder)[i];
    if (const auto* inner = std::get_if<ListBlock>(&b)) {
      list.items.insert(list.items.end(), inner->items.begin(), inner->items.end());
    } else {
      list.items.push_back(BlockList{b});
    }
  }
  BlockList& target = *edit_block_list_at_path(window.body.blocks, holder_path);
  target.erase(first, last + 1);
  target.insert(first, std::move(list));
}

}  // namespace

unsigned list_depth(const BlockList& blocks, const BlockPath& path) {
  unsigned depth = 0;
  const BlockList* list = &blocks;
  for (size_t k = 0; k + 1 < path.size(); ++k) {
    if (path[k] >= list->size()) return depth;
    const Block& b = (*list)[path[k]];
    if (const auto* l = std::get_if<ListBlock>(&b)) {
      ++depth;
      if (path[k + 1] >= l->items.size()) return depth;
      list = &l->items[path[++k]];
    } else if (const auto* q = std::get_if<QuoteBlock>(&b)) {
      list = &q->blocks;
    } else if (const auto* c = std::get_if<ContainerBlock>(&b)) {
      list = &c->blocks;
    } else if (const auto* t = std::get_if<TableBlock>(&b)) {
      if (k + 2 >= path.size() || path[k + 1] >= t->rows.size() ||
          path[k + 2] >= t->rows[path[k + 1]].size()) {
        return depth;
      }
      list = &t->rows[path[k + 1]][path[k + 2]].blocks;
      k += 2;
    } else {
      return depth;
    }
  }
  return depth;
}

void apply_list_format(ComposeWindow& window, ListChoice kind, uint32_t start) {
  normalize_after_edit(window);
  const LeafIndices saved = selection_leaf_indices(window);
  const DocRange range = ordered(window.selection);
  const BlockPath& s = range.start.path;
  const BlockPath& e = range.end.path;
  const ContainerRef c =
      s.empty() ? ContainerRef{} : innermost_container(window.body.blocks, parent_path(s));
  if (c.kind == ContainerKind::ListItem && starts_with(e, c.path)) {
    const Block* b = block_at(window.body.blocks, c.path);
    const auto* list = b == nullptr ? nullptr : std::get_if<ListBlock>(b);
    if (list == nullptr) return;
    uint64_t last = c.item;
    if (e.size() > c.path.size()) last = std::max(c.item, e[c.path.size()]);
    const model::ListKind wanted = kind_for(kind, start);
    if (kind != ListChoice::None && !same_kind(list->kind, wanted)) {
      std::get<ListBlock>(*edit_block_at(window.body.blocks, c.path)).kind = wanted;
    } else {
      unwrap_list_items(window.body.blocks, c.path, c.item, last);
      restore_selection_from_leaf_indices(window, saved);
      unwrap_selected_items(window);
    }
  } else {
    if (kind == ListChoice::None || s.empty()) return;
    make_list(window, s, e, kind_for(kind, start));
  }
  restore_selection_from_leaf_indices(window, saved);
  window.dirty = true;
}

void unwrap_list_items(BlockList& blocks, const BlockPath& list_path, uint64_t first,
                       uint64_t last) {
  if (list_path.empty()) return;
  const BlockPath holder_path = parent_path(list_path);
  const BlockList* holder = block_list_at_path(blocks, holder_path);
  const uint64_t at = list_path.back();
  if (holder == nullptr || at >= holder->size()) return;
  const auto* list = std::get_if<ListBlock>(&(*holder)[at]);
  if (list == nullptr || list->items.empty()) return;
  last = std::min<uint64_t>(last, list->items.size() - 1);
  first = std::min(first, last);
  std::vector<Block> replacement;
  if (first > 0) {
    replacement.push_back(
        ListBlock{list->kind,
                  {list->items.begin(), list->items.begin() + static_cast<std::ptrdiff_t>(first)}});
  }
  for (uint64_t i = first; i <= last; ++i) {
    for (const Block& b : list->items[i]) replacement.push_back(b);
  }
  if (last + 1 < list->items.size()) {
    model::ListKind kind = list->kind;
    if (auto* numbered = std::get_if<model::NumberedList>(&kind)) {
      const uint64_t next = uint64_t{numbered->start} + last + 1;
      numbered->start =
          static_cast<uint32_t>(std::min<uint64_t>(next, std::numeric_limits<uint32_t>::max()));
    }
    replacement.push_back(ListBlock{
        kind, {list->items.begin() + static_cast<std::ptrdiff_t>(last + 1), list->items.end()}});
  }
  if (replacement.empty()) replacement.push_back(empty_paragraph());
  BlockList& target = *edit_block_list_at_path(blocks, holder_path);
  target.erase(at);
  for (size_t i = 0; i < replacement.size(); ++i) target.insert(at + i, std::move(replacement[i]));
}

void set_list_start(ComposeWindow& window, uint32_t start) {
  const auto list = list_at_cursor(window);
  if (list && std::holds_alternative<model::NumberedList>(list->second)) {
    std::get<ListBlock>(*edit_block_at(window.body.blocks, list->first)).kind =
        model::NumberedList{start};
    window.dirty = true;
    return;
  }
  apply_list_format(window, ListChoice::Numbered, start);
}

bool demote_list_item(BlockList& blocks, const BlockPath& path) {
  if (path.empty()) return false;
  const ContainerRef c = innermost_container(blocks, parent_path(path));
  if (c.kind != ContainerKind::ListItem) return false;
  if (list_depth(blocks, path) > kMaxListDepth - 1 || c.item == 0) return false;
  auto& list = std::get<ListBlock>(*edit_block_at(blocks, c.path));
  BlockList item = std::move(list.items[c.item]);
  list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(c.item));
  BlockList& previous = list.items[c.item - 1];
  const auto* last = previous.empty() ? nullptr : std::get_if<ListBlock>(&previous.back());
  if (last != nullptr && same_kind(last->kind, list.kind)) {
    std::get<ListBlock>(previous.edit(previous.size() - 1)).items.push_back(std::move(item));
  } else {
    previous.push_back(ListBlock{list.kind, {std::move(item)}});
  }
  return true;
}

bool promote_list_item(BlockList& blocks, const BlockPath& path) {
  if (path.empty()) return false;
  const ContainerRef c = innermost_container(blocks, parent_path(path));
  if (c.kind != ContainerKind::ListItem) return false;
  const ContainerRef outer = innermost_container(blocks, parent_path(c.path));
  if (outer.kind != ContainerKind::ListItem) {
    unwrap_list_items(blocks, c.path, c.item, c.item);
    return true;
  }
  auto& inner = std::get<ListBlock>(*edit_block_at(blocks, c.path));
  const model::ListKind kind = inner.kind;
  BlockList promoted = std::move(inner.items[c.item]);
  std::vector<BlockList> following(
      std::make_move_iterator(inner.items.begin() + static_cast<std::ptrdiff_t>(c.item) + 1),
      std::make_move_iterator(inner.items.end()));
  inner.items.resize(c.item);
  const bool inner_empty = inner.items.empty();
  if (!following.empty()) promoted.push_back(ListBlock{kind, std::move(following)});
  auto& outer_list = std::get<ListBlock>(*edit_block_at(blocks, outer.path));
  const uint64_t j = outer.item;
  if (inner_empty) outer_list.items[j].erase(c.path.back());
  outer_list.items.insert(outer_list.items.begin() + static_cast<std::ptrdiff_t>(std::min<uint64_t>(
                                                         j + 1, outer_list.items.size())),
                          std::move(promoted));
  if (outer_list.items[j].empty()) {
    outer_list.items.erase(outer_list.items.begin() + static_cast<std::ptrdiff_t>(j));
  }
  return true;
}

}  // namespace qm::compose
