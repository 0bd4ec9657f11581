#include "compose/paths.h"

#include <algorithm>

#include "base/utf8.h"
#include "model/overloaded.h"

namespace qm::compose {
namespace {

// The block list inside `b` that the path continues into, consuming the list's item index
// or the table's row and cell indices at path[k...]. Null when `b` is a leaf or an index
// is missing or out of range. Works for const and for changing walks.
template <class B>
auto step_into(B& b, const BlockPath& path, size_t& k)
    -> decltype(&std::get<QuoteBlock>(b).blocks) {
  if (auto* list = std::get_if<ListBlock>(&b)) {
    if (k >= path.size() || path[k] >= list->items.size()) return nullptr;
    return &list->items[path[k++]];
  }
  if (auto* quote = std::get_if<QuoteBlock>(&b)) return &quote->blocks;
  if (auto* box = std::get_if<ContainerBlock>(&b)) return &box->blocks;
  if (auto* table = std::get_if<TableBlock>(&b)) {
    if (k + 1 >= path.size() || path[k] >= table->rows.size()) return nullptr;
    auto& row = table->rows[path[k]];
    if (path[k + 1] >= row.size()) return nullptr;
    auto* cell_blocks = &row[path[k + 1]].blocks;
    k += 2;
    return cell_blocks;
  }
  return nullptr;
}

struct Resolved {
  const Block* block = nullptr;
  unsigned containers = 0;  // containers entered on the way
};

Resolved resolve(const BlockList& top, const BlockPath& path) {
  const BlockList* list = &top;
  unsigned containers = 0;
  for (size_t k = 0; k < path.size();) {
    if (path[k] >= list->size()) return {};
    const Block& b = (*list)[path[k]];
    if (++k == path.size()) return {&b, containers};
    list = step_into(b, path, k);
    if (list == nullptr || k >= path.size()) return {};
    ++containers;
  }
  return {};
}

uint64_t inline_atom_count(const std::vector<model::Inline>& inlines) {
  uint64_t n = 0;
  for_each_leaf_inline(inlines, [&](const model::Inline& in) {
    const auto* t = std::get_if<model::TextInline>(&in);
    n += t == nullptr ? 1 : base::count_scalars(t->text);
  });
  return n;
}

uint64_t leaf_block_len(const Block& b) {
  if (const auto* p = std::get_if<Block::Paragraph>(&b)) return inline_atom_count(p->inlines);
  if (const auto* h = std::get_if<Block::Heading>(&b)) return inline_atom_count(h->inlines);
  if (const auto* pre = std::get_if<Block::Pre>(&b)) return base::count_scalars(pre->text);
  return 0;
}

void collect(const BlockList& blocks, unsigned level, BlockPath& prefix,
             std::vector<BlockPath>& out);

// The leaves of one block at `prefix`, which lies in a list walked at `level`.
void collect_block(const Block& b, unsigned level, BlockPath& prefix, std::vector<BlockPath>& out) {
  std::visit(model::Overloaded{
                 [&](const ListBlock& l) {
                   for (uint64_t k = 0; k < l.items.size(); ++k) {
                     prefix.push_back(k);
                     collect(l.items[k], level + 1, prefix, out);
                     prefix.pop_back();
                   }
                 },
                 [&](const QuoteBlock& q) { collect(q.blocks, level + 1, prefix, out); },
                 [&](const ContainerBlock& c) { collect(c.blocks, level + 1, prefix, out); },
                 [&](const TableBlock& t) {
                   for (uint64_t r = 0; r < t.rows.size(); ++r) {
                     for (uint64_t c = 0; c < t.rows[r].size(); ++c) {
                       prefix.push_back(r);
                       prefix.push_back(c);
                       collect(t.rows[r][c].blocks, level + 1, prefix, out);
                       prefix.resize(prefix.size() - 2);
                     }
                   }
                 },
                 [&](const auto&) { out.push_back(prefix); },
             },
             static_cast<const Block::variant&>(b));
}

void collect(const BlockList& blocks, unsigned level, BlockPath& prefix,
             std::vector<BlockPath>& out) {
  if (level > kMaxNesting || blocks.empty()) return;
  uint64_t i = 0;
  for (const Block& b : blocks) {
    prefix.push_back(i++);
    collect_block(b, level, prefix, out);
    prefix.pop_back();
  }
}

// Whether any block of the list holds a position; stops at the first leaf.
bool has_leaf(const BlockList& blocks, unsigned level) {
  if (level > kMaxNesting) return false;
  for (const Block& b : blocks) {
    if (is_leaf_block(b)) return true;
    bool found = false;
    if (const auto* l = std::get_if<ListBlock>(&b)) {
      for (const auto& item : l->items) found = found || has_leaf(item, level + 1);
    } else if (const auto* q = std::get_if<QuoteBlock>(&b)) {
      found = has_leaf(q->blocks, level + 1);
    } else if (const auto* c = std::get_if<ContainerBlock>(&b)) {
      found = has_leaf(c->blocks, level + 1);
    } else if (const auto* t = std::get_if<TableBlock>(&b)) {
      for (const auto& row : t->rows) {
        for (const auto& cell : row) found = found || has_leaf(cell.blocks, level + 1);
      }
    }
    if (found) return true;
  }
  return false;
}

// The containers passed by walking the whole path as a path of block lists, outermost
// first; none when the walk fails.
std::optional<std::vector<ContainerRef>> containers_on(const BlockList& top,
                                                       const BlockPath& path) {
  std::vector<ContainerRef> out;
  const BlockList* list = &top;
  for (size_t k = 0; k < path.size();) {
    if (path[k] >= list->size()) return std::nullopt;
    const Block& b = (*list)[path[k]];
    const size_t own = k++;
    const size_t extra = k;
    list = step_into(b, path, k);
    if (list == nullptr) return std::nullopt;
    ContainerRef ref;
    ref.path.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(own) + 1);
    if (std::holds_alternative<ListBlock>(b)) {
      ref.kind = ContainerKind::ListItem;
      ref.item = path[extra];
    } else if (std::holds_alternative<TableBlock>(b)) {
      ref.kind = ContainerKind::TableCell;
      ref.row = path[extra];
      ref.cell = path[extra + 1];
    } else {
      ref.kind = ContainerKind::BlockList;
    }
    out.push_back(std::move(ref));
  }
  return out;
}

}  // namespace

std::strong_ordering compare_positions(const DocPosition& a, const DocPosition& b) {
  if (const auto c = a.path <=> b.path; c != 0) return c;
  return a.offset <=> b.offset;
}

const Block* block_at(const BlockList& blocks, const BlockPath& path) {
  return resolve(blocks, path).block;
}

Block* edit_block_at(BlockList& blocks, const BlockPath& path) {
  if (block_at(blocks, path) == nullptr) return nullptr;
  BlockList* list = &blocks;
  for (size_t k = 0;;) {
    Block& b = list->edit(path[k]);
    if (++k == path.size()) return &b;
    list = step_into(b, path, k);
  }
}

bool path_resolves(const BlockList& blocks, const BlockPath& path) {
  return block_at(blocks, path) != nullptr;
}

LeafContent leaf_content_of(const Block& leaf) {
  if (const auto* p = std::get_if<Block::Paragraph>(&leaf)) return leaf_from_inlines(p->inlines);
  if (const auto* h = std::get_if<Block::Heading>(&leaf)) {
    LeafContent content = leaf_from_inlines(h->inlines);
    content.kind = LeafKind::Heading;
    return content;
  }
  if (const auto* pre = std::get_if<Block::Pre>(&leaf)) return leaf_from_pre_text(pre->text);
  LeafContent rule;
  rule.kind = LeafKind::Rule;
  return rule;
}

std::optional<LeafContent> block_at_path(const BlockList& blocks, const BlockPath& path) {
  const Block* b = block_at(blocks, path);
  if (b == nullptr || !is_leaf_block(*b)) return std::nullopt;
  return leaf_content_of(*b);
}

uint64_t leaf_len(const BlockList& blocks, const BlockPath& path) {
  const Block* b = block_at(blocks, path);
  return b == nullptr ? 0 : leaf_block_len(*b);
}

bool is_leaf_path(const BlockList& blocks, const BlockPath& path) {
  const Resolved r = resolve(blocks, path);
  return r.block != nullptr && is_leaf_block(*r.block) && r.containers <= kMaxNesting;
}

std::vector<BlockPath> collect_leaf_paths(const BlockList& blocks) {
  std::vector<BlockPath> out;
  BlockPath prefix;
  collect(blocks, 0, prefix, out);
  return out;
}

std::vector<BlockPath> leaf_paths_under(const Block& block, const BlockPath& path, unsigned level) {
  std::vector<BlockPath> out;
  if (level > kMaxNesting) return out;
  BlockPath prefix = path;
  collect_block(block, level, prefix, out);
  return out;
}

std::optional<uint64_t> find_leaf_index(const BlockList& blocks, const BlockPath& path) {
  const auto leaves = collect_leaf_paths(blocks);
  const auto it = std::lower_bound(leaves.begin(), leaves.end(), path);
  if (it == leaves.end() || *it != path) return std::nullopt;
  return static_cast<uint64_t>(it - leaves.begin());
}

uint64_t leaf_index(const BlockList& blocks, const BlockPath& path) {
  return find_leaf_index(blocks, path).value_or(0);
}

DocPosition clamp_position(const BlockList& blocks, const DocPosition& position) {
  if (is_leaf_path(blocks, position.path)) {
    return {position.path, std::min(position.offset, leaf_len(blocks, position.path))};
  }
  const auto leaves = collect_leaf_paths(blocks);
  if (leaves.empty()) return {{0}, 0};
  const auto after = std::upper_bound(leaves.begin(), leaves.end(), position.path);
  if (after != leaves.end()) return {*after, 0};
  return {leaves.back(), leaf_len(blocks, leaves.back())};
}

DocPosition doc_start_position(const Body& body) {
  const auto leaves = collect_leaf_paths(body.blocks);
  if (leaves.empty()) return {};
  return {leaves.front(), 0};
}

DocPosition doc_end_position(const Body& body) {
  const auto leaves = collect_leaf_paths(body.blocks);
  if (leaves.empty()) return {};
  return {leaves.back(), leaf_len(body.blocks, leaves.back())};
}

void ensure_leaf_block(BlockList& blocks) {
  if (!has_leaf(blocks, 0)) blocks.push_back(empty_paragraph());
}

std::optional<CellRef> enclosing_table_cell(const BlockList& blocks, const BlockPath& path) {
  if (path.empty()) return std::nullopt;
  const auto containers = containers_on(blocks, parent_path(path));
  if (!containers) return std::nullopt;
  size_t steps = 0;
  for (auto it = containers->rbegin(); it != containers->rend() && steps < kMaxNesting;
       ++it, ++steps) {
    if (it->kind == ContainerKind::TableCell) return CellRef{it->path, it->row, it->cell};
  }
  return std::nullopt;
}

std::vector<LeafSpan> leaf_spans_in_range(const BlockList& blocks, const DocPosition& a,
                                          const DocPosition& b) {
  const bool a_first = compare_positions(a, b) <= 0;
  const DocPosition& start = a_first ? a : b;
  const DocPosition& end = a_first ? b : a;
  const auto leaves = collect_leaf_paths(blocks);
  const auto find = [&](const BlockPath& p) -> std::optional<size_t> {
    const auto it = std::lower_bound(leaves.begin(), leaves.end(), p);
    if (it == leaves.end() || *it != p) return std::nullopt;
    return static_cast<size_t>(it - leaves.begin());
  };
  const auto i = find(start.path);
  if (!i) return {};
  const size_t e = std::max(find(end.path).value_or(*i), *i);
  std::vector<LeafSpan> spans;
  for (size_t g = *i; g <= e; ++g) {
    const uint64_t len = leaf_len(blocks, leaves[g]);
    const uint64_t from = g == *i ? std::min(len, start.offset) : 0;
    const uint64_t to = g == e ? std::max(std::min(len, end.offset), from) : len;
    spans.push_back({leaves[g], from, to});
  }
  return spans;
}

const BlockList* block_list_at_path(const BlockList& blocks, const BlockPath& path) {
  const BlockList* list = &blocks;
  for (size_t k = 0; k < path.size();) {
    if (path[k] >= list->size()) return nullptr;
    const Block& b = (*list)[path[k++]];
    list = step_into(b, path, k);
    if (list == nullptr) return nullptr;
  }
  return list;
}

BlockList* edit_block_list_at_path(BlockList& blocks, const BlockPath& path) {
  if (block_list_at_path(blocks, path) == nullptr) return nullptr;
  BlockList* list = &blocks;
  for (size_t k = 0; k < path.size();) {
    Block& b = list->edit(path[k++]);
    list = step_into(b, path, k);
  }
  return list;
}

ContainerRef innermost_container(const BlockList& blocks, const BlockPath& parent) {
  const auto containers = containers_on(blocks, parent);
  if (!containers) return ContainerRef{ContainerKind::Invalid, {}, 0, 0, 0};
  if (containers->empty()) return ContainerRef{};
  return containers->back();
}

BlockList* edit_container_blocks(BlockList& blocks, const ContainerRef& container) {
  switch (container.kind) {
    case ContainerKind::ListItem:
      return edit_block_list_at_path(blocks, child_path(container.path, {container.item}));
    case ContainerKind::BlockList:
      return edit_block_list_at_path(blocks, container.path);
    case ContainerKind::TableCell:
      return edit_block_list_at_path(blocks,
                                     child_path(container.path, {container.row, container.cell}));
    case ContainerKind::None:
      return &blocks;
    case ContainerKind::Invalid:
      return nullptr;
  }
  return nullptr;
}

void write_leaf(BlockList& blocks, const BlockPath& path, const LeafContent& leaf) {
  const Block* b = block_at(blocks, path);
  if (b == nullptr ||
      !(std::holds_alternative<Block::Paragraph>(*b) ||
        std::holds_alternative<Block::Heading>(*b) || std::holds_alternative<Block::Pre>(*b))) {
    return;
  }
  Block& target = *edit_block_at(blocks, path);
  if (auto* p = std::get_if<Block::Paragraph>(&target)) {
    p->inlines = inlines_from_atoms(leaf);
  } else if (auto* h = std::get_if<Block::Heading>(&target)) {
    h->inlines = inlines_from_atoms(leaf);
  } else if (auto* pre = std::get_if<Block::Pre>(&target)) {
    pre->text = atoms_text(leaf);
  }
}

BlockPath parent_path(const BlockPath& path) {
  if (path.empty()) return {};
  return BlockPath(path.begin(), path.end() - 1);
}

BlockPath sibling_path(const BlockPath& path, uint64_t index) {
  BlockPath out = path;
  if (!out.empty()) out.back() = index;
  return out;
}

BlockPath child_path(const BlockPath& path, std::initializer_list<uint64_t> indices) {
  BlockPath out = path;
  out.insert(out.end(), indices);
  return out;
}

}  // namespace qm::compose
