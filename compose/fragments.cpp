#include "compose/fragments.h"

#include <algorithm>
#include <utility>

#include "compose/attachments.h"
#include "compose/deleting.h"
#include "compose/range_text.h"
#include "compose/selection.h"
#include "compose/typing.h"
#include "compose/undo.h"
#include "model/doc_text.h"

namespace qm::compose {
namespace {

constexpr std::string_view kCid = "cid:";

bool is_paragraph_like(const model::Block& b) {
  return std::holds_alternative<model::ParagraphBlock>(b) ||
         std::holds_alternative<model::HeadingBlock>(b);
}

const std::vector<model::Inline>& inlines_of(const model::Block& b) {
  if (const auto* h = std::get_if<model::HeadingBlock>(&b)) return h->inlines;
  return std::get<model::ParagraphBlock>(b).inlines;
}

// Calls visit on every picture of the inlines (const or not), down to the link limit.
template <class Inlines, class F>
void visit_inline_images(Inlines& inlines, unsigned depth, F& visit) {
  if (depth > kMaxLinkDepth) return;
  for (auto& in : inlines) {
    if (auto* image = std::get_if<model::ImageInline>(&in)) visit(*image);
    if (auto* link = std::get_if<model::LinkInline>(&in)) {
      visit_inline_images(link->children, depth + 1, visit);
    }
  }
}

// Calls visit on every picture of the blocks that a position can reach.
template <class Blocks, class F>
void visit_images(Blocks& blocks, unsigned depth, F& visit) {
  if (depth > kMaxNesting) return;
  for (auto& b : blocks) {
    if (auto* p = std::get_if<model::ParagraphBlock>(&b)) visit_inline_images(p->inlines, 0, visit);
    if (auto* h = std::get_if<model::HeadingBlock>(&b)) visit_inline_images(h->inlines, 0, visit);
    if (auto* l = std::get_if<model::ListBlock>(&b)) {
      for (auto& item : l->items) visit_images(item, depth + 1, visit);
    }
    if (auto* q = std::get_if<model::QuoteBlock>(&b)) visit_images(q->blocks, depth + 1, visit);
    if (auto* c = std::get_if<model::ContainerBlock>(&b)) visit_images(c->blocks, depth + 1, visit);
    if (auto* t = std::get_if<model::TableBlock>(&b)) {
      for (auto& row : t->rows) {
        for (auto& cell : row) visit_images(cell.blocks, depth + 1, visit);
      }
    }
  }
}

const InlineImage* find_image(const std::vector<InlineImage>& images, std::string_view cid) {
  const auto it = std::find_if(images.begin(), images.end(),
                               [&](const InlineImage& i) { return i.content_id == cid; });
  return it == images.end() ? nullptr : &*it;
}

// The fragment's blocks with its pictures registered in the window: a picture the window
// lacks is added; one whose id the window uses for other bytes gets a fresh id.
std::vector<model::Block> adopt_images(ComposeWindow& window, const Fragment& fragment) {
  std::vector<model::Block> blocks = fragment.doc.blocks;
  if (fragment.images.empty()) return blocks;
  std::vector<std::pair<std::string, std::string>> renamed;
  auto adopt = [&](model::ImageInline& image) {
    if (!image.src.starts_with(kCid)) return;
    const std::string cid = image.src.substr(kCid.size());
    for (const auto& [from, to] : renamed) {
      if (from == cid) {
        image.src = std::string(kCid) + to;
        return;
      }
    }
    const InlineImage* carried = find_image(fragment.images, cid);
    if (carried == nullptr) return;
    const InlineImage* present = find_image(window.inline_images, cid);
    if (present != nullptr && *present == *carried) return;
    InlineImage adopted = *carried;
    if (present != nullptr) {
      adopted.content_id = unique_image_cid(window);
      renamed.emplace_back(cid, adopted.content_id);
      image.src = std::string(kCid) + adopted.content_id;
    }
    window.inline_images.push_back(std::move(adopted));
  };
  visit_images(blocks, 0, adopt);
  return blocks;
}

// The block list that holds the caret's leaf, its path and the leaf's index in it.
struct Holder {
  BlockPath path;
  uint64_t index = 0;
};

}  // namespace

void insert_blocks_at_cursor(ComposeWindow& window, const std::vector<model::Block>& blocks) {
  insert_blocks_at_cursor(window, to_block_list(blocks));
}

void insert_blocks_at_cursor(ComposeWindow& window, const BlockList& blocks) {
  normalize_after_edit(window);
  delete_selection(window);
  if (blocks.empty()) return;
  const DocPosition caret = window.selection.focus;
  if (caret.path.empty()) return;
  BlockList& body = window.body.blocks;
  const Holder holder{parent_path(caret.path), caret.path.back()};
  auto leaf = block_at_path(body, caret.path);
  const uint64_t n = leaf ? leaf->atoms.size() : 0;
  uint64_t u = holder.index + 1;
  if (leaf && leaf->kind == LeafKind::Rule) {
    u = holder.index + 1;
  } else if (caret.offset == 0) {
    u = holder.index;
  } else if (caret.offset >= n) {
    u = holder.index + 1;
  } else if (leaf && leaf->kind == LeafKind::Pre) {
    LeafContent removed = leaf_slice(*leaf, caret.offset, leaf->atoms.size());
    leaf->atoms.resize(caret.offset);
    if (removed.atoms.front().kind == LeafAtom::Kind::LineBreak) {
      removed.atoms.erase(removed.atoms.begin());
    }
    write_leaf(body, caret.path, *leaf);
    BlockList& list = *edit_block_list_at_path(body, holder.path);
    list.insert(std::min<uint64_t>(holder.index + 1, list.size()), Block::Pre{atoms_text(removed)});
  } else {
    split_block(body, caret, false);
  }
  BlockList* list = edit_block_list_at_path(body, holder.path);
  if (list == nullptr) return;
  const uint64_t i = std::min<uint64_t>(u, list->size());
  for (size_t k = 0; k < blocks.size(); ++k) list->insert(i + k, blocks[k]);
  const uint64_t k = i + blocks.size();
  if (k >= list->size()) list->push_back(empty_paragraph());
  std::optional<DocPosition> target;
  if (std::holds_alternative<TableBlock>(blocks.front())) {
    const BlockPath table = child_path(holder.path, {i});
    for (const auto& path : collect_leaf_paths(body)) {
      if (path.size() > table.size() && std::equal(table.begin(), table.end(), path.begin())) {
        target = DocPosition{path, 0};
        break;
      }
    }
  }
  if (!target) target = clamp_position(body, {child_path(holder.path, {k}), 0});
  window.selection = collapsed_selection(*target);
  window.dirty = true;
}

void paste_blocks(ComposeWindow& window, const Fragment& fragment, PasteMode mode) {
  normalize_after_edit(window);
  const auto& source = fragment.doc.blocks;
  const bool all_paragraphs = std::all_of(source.begin(), source.end(), is_paragraph_like);
  if (mode == PasteMode::TextOnly || (mode == PasteMode::Merge && all_paragraphs)) {
    insert_text(window, model::doc_plain_text(fragment.doc));
    return;
  }
  const std::vector<model::Block> blocks = adopt_images(window, fragment);
  BlockList& body = window.body.blocks;
  if (blocks.size() == 1 && is_paragraph_like(blocks[0])) {
    delete_selection(window);
    const DocPosition caret = window.selection.focus;
    auto leaf = block_at_path(body, caret.path);
    if (!leaf) return;
    LeafContent f = leaf_from_inlines(inlines_of(blocks[0]));
    if (leaf->kind == LeafKind::Rule) {
      insert_text(window, atoms_text(f));
      return;
    }
    if (leaf->kind == LeafKind::Pre) f = leaf_from_pre_text(atoms_text(f));
    const uint64_t h = std::min<uint64_t>(caret.offset, leaf->atoms.size());
    const uint64_t m = insert_leaf_atoms(*leaf, h, f);
    write_leaf(body, caret.path, *leaf);
    window.selection = collapsed_selection({caret.path, h + m});
    window.dirty = true;
    return;
  }
  if (blocks.size() >= 2 && is_paragraph_like(blocks.front()) && is_paragraph_like(blocks.back())) {
    delete_selection(window);
    const DocPosition caret = window.selection.focus;
    const auto leaf = block_at_path(body, caret.path);
    if (leaf && !caret.path.empty() &&
        (leaf->kind == LeafKind::Paragraph || leaf->kind == LeafKind::Heading) &&
        block_list_at_path(body, parent_path(caret.path)) != nullptr) {
      const BlockPath holder = parent_path(caret.path);
      const uint64_t l = caret.path.back();
      split_block(body, caret, false);
      auto head = *block_at_path(body, caret.path);
      insert_leaf_atoms(head, head.atoms.size(), leaf_from_inlines(inlines_of(blocks.front())));
      write_leaf(body, caret.path, head);
      BlockList& list = *edit_block_list_at_path(body, holder);
      const uint64_t at = std::min<uint64_t>(l + 1, list.size());
      for (size_t k = 1; k + 1 < blocks.size(); ++k) list.insert(at + k - 1, to_block(blocks[k]));
      const BlockPath tail_path = child_path(holder, {l + 1 + (blocks.size() - 2)});
      const LeafContent last = leaf_from_inlines(inlines_of(blocks.back()));
      if (auto tail = block_at_path(body, tail_path)) {
        insert_leaf_atoms(*tail, 0, last);
        write_leaf(body, tail_path, *tail);
      }
      window.selection = collapsed_selection(clamp_position(body, {tail_path, last.atoms.size()}));
      window.extra_ranges.clear();
      window.dirty = true;
      ++window.edit_count;
      return;
    }
  }
  insert_blocks_at_cursor(window, blocks);
}

Fragment copy_selection_blocks(const ComposeWindow& window) {
  const DocRange range = ordered(window.selection);
  Fragment fragment;
  fragment.doc.base = window.body.base;
  for (const LeafSpan& span : leaf_spans_in_range(window.body.blocks, range.start, range.end)) {
    const Block* b = block_at(window.body.blocks, span.path);
    if (b == nullptr || !is_leaf_block(*b)) continue;
    const LeafContent slice = leaf_slice(leaf_content_of(*b), span.from, span.to);
    if (const auto* p = std::get_if<Block::Paragraph>(b)) {
      fragment.doc.blocks.emplace_back(model::ParagraphBlock{p->style, inlines_from_atoms(slice)});
    } else if (const auto* h = std::get_if<Block::Heading>(b)) {
      fragment.doc.blocks.emplace_back(
          model::HeadingBlock{h->level, h->style, inlines_from_atoms(slice)});
    } else if (std::holds_alternative<Block::Pre>(*b)) {
      fragment.doc.blocks.emplace_back(model::PreBlock{atoms_text(slice)});
    } else {
      fragment.doc.blocks.emplace_back(model::RuleBlock{});
    }
  }
  auto carry = [&](const model::ImageInline& image) {
    if (!image.src.starts_with(kCid)) return;
    const std::string_view cid = std::string_view(image.src).substr(kCid.size());
    const InlineImage* part = find_image(window.inline_images, cid);
    if (part != nullptr && find_image(fragment.images, cid) == nullptr) {
      fragment.images.push_back(*part);
    }
  };
  visit_images(std::as_const(fragment.doc.blocks), 0, carry);
  return fragment;
}

void insert_inline_image(ComposeWindow& window, InlineImage part, std::string alt,
                         std::optional<uint32_t> width, std::optional<uint32_t> height) {
  const std::string src = std::string(kCid) + part.content_id;
  window.inline_images.push_back(std::move(part));
  model::ImageInline image{src, std::move(alt), {}, {}};
  if (width) image.width = static_cast<float>(*width);
  if (height) image.height = static_cast<float>(*height);
  Fragment fragment;
  fragment.doc.blocks.emplace_back(model::ParagraphBlock{{}, {std::move(image)}});
  paste_blocks(window, fragment, PasteMode::KeepSource);
}

}  // namespace qm::compose
