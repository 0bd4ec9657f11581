#include "compose/leaf_content.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"
#include "model/overloaded.h"

namespace qm::compose {
namespace {

const RunStyle& empty_run_style() {
  static const RunStyle style;
  return style;
}

const model::TextStyle kNoStyle{};

// The characters, line breaks and pictures of inlines nested below the link limit, in
// reading order, with one run style.
void flatten_beyond_limit(LeafContent& leaf, const std::vector<model::Inline>& inlines,
                          uint32_t style) {
  for_each_leaf_inline(inlines, [&](const model::Inline& in) {
    if (const auto* t = std::get_if<model::TextInline>(&in)) {
      push_char_atoms(leaf.atoms, t->text, style);
    } else if (const auto* i = std::get_if<model::ImageInline>(&in)) {
      push_image_atom(leaf, *i, style);
    } else {
      leaf.atoms.push_back(LeafAtom::line_break(style));
    }
  });
}

}  // namespace

void for_each_leaf_inline(const std::vector<model::Inline>& inlines,
                          const std::function<void(const model::Inline&)>& visit) {
  std::vector<std::pair<const std::vector<model::Inline>*, size_t>> stack{{&inlines, 0}};
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next == list->size()) {
      stack.pop_back();
      continue;
    }
    const model::Inline& in = (*list)[next++];
    if (const auto* link = std::get_if<model::LinkInline>(&in)) {
      stack.emplace_back(&link->children, 0);
    } else {
      visit(in);
    }
  }
}

const RunStyle& atom_style(const LeafContent& leaf, const LeafAtom& atom) {
  return atom.style < leaf.styles.size() ? leaf.styles[atom.style] : empty_run_style();
}

const model::ImageInline& atom_image(const LeafContent& leaf, const LeafAtom& atom) {
  return leaf.images[atom.image];
}

void push_image_atom(LeafContent& leaf, const model::ImageInline& image, uint32_t style) {
  leaf.images.push_back(image);
  leaf.atoms.push_back(LeafAtom::picture(static_cast<uint32_t>(leaf.images.size() - 1), style));
}

void flatten_inlines(LeafContent& leaf, const std::vector<model::Inline>& inlines,
                     const std::optional<std::string>& link, unsigned depth) {
  if (inlines.empty()) return;
  if (depth > kMaxLinkDepth) {
    flatten_beyond_limit(leaf, inlines, intern_run_style(leaf, RunStyle{kNoStyle, link}));
    return;
  }
  for (const model::Inline& in : inlines) {
    std::visit(
        model::Overloaded{
            [&](const model::TextInline& t) {
              push_char_atoms(leaf.atoms, t.text, intern_run_style(leaf, RunStyle{t.style, link}));
            },
            [&](const model::LinkInline& l) {
              flatten_inlines(leaf, l.children, l.href, depth + 1);
            },
            [&](const model::LineBreakInline&) {
              leaf.atoms.push_back(
                  LeafAtom::line_break(intern_run_style(leaf, RunStyle{kNoStyle, link})));
            },
            [&](const model::ImageInline& i) {
              push_image_atom(leaf, i, intern_run_style(leaf, RunStyle{kNoStyle, link}));
            },
        },
        static_cast<const model::Inline::variant&>(in));
  }
}

LeafContent leaf_from_inlines(const std::vector<model::Inline>& inlines) {
  LeafContent leaf;
  flatten_inlines(leaf, inlines, std::nullopt, 0);
  return leaf;
}

LeafContent leaf_from_pre_text(std::string_view text) {
  LeafContent leaf;
  leaf.kind = LeafKind::Pre;
  push_pre_atoms(leaf.atoms, text, intern_run_style(leaf, RunStyle{}));
  return leaf;
}

void push_char_atoms(std::vector<LeafAtom>& atoms, std::string_view text, uint32_t style) {
  atoms.reserve(atoms.size() + text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      atoms.push_back(LeafAtom::character(byte, style));
      ++pos;
    } else {
      atoms.push_back(LeafAtom::character(base::decode_utf8(text, pos), style));
    }
  }
}

void push_pre_atoms(std::vector<LeafAtom>& atoms, std::string_view text, uint32_t style) {
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    atoms.push_back(c == U'\n' ? LeafAtom::line_break(style) : LeafAtom::character(c, style));
  }
}

std::vector<LeafAtom> char_atoms(std::string_view text, uint32_t style) {
  std::vector<LeafAtom> atoms;
  push_char_atoms(atoms, text, style);
  return atoms;
}

uint32_t intern_run_style(LeafContent& leaf, const RunStyle& style) {
  const auto it = std::find(leaf.styles.begin(), leaf.styles.end(), style);
  if (it != leaf.styles.end()) return static_cast<uint32_t>(it - leaf.styles.begin());
  leaf.styles.push_back(style);
  return static_cast<uint32_t>(leaf.styles.size() - 1);
}

void restyle_atoms(LeafContent& leaf, uint64_t from, uint64_t to,
                   const std::function<void(RunStyle&)>& change) {
  const uint64_t e = std::min<uint64_t>(to, leaf.atoms.size());
  const uint64_t s = std::min(from, e);
  const size_t table = leaf.styles.size();
  std::vector<std::optional<uint32_t>> memo(table);
  for (uint64_t i = s; i < e; ++i) {
    LeafAtom& atom = leaf.atoms[i];
    const uint32_t old = atom.style;
    if (old < table && memo[old]) {
      atom.style = *memo[old];
      continue;
    }
    RunStyle changed = atom_style(leaf, atom);
    change(changed);
    const uint32_t index = intern_run_style(leaf, changed);
    if (old < table) memo[old] = index;
    atom.style = index;
  }
}

uint64_t insert_leaf_atoms(LeafContent& leaf, uint64_t offset, const LeafContent& other) {
  const uint64_t p = std::min<uint64_t>(offset, leaf.atoms.size());
  std::vector<std::optional<uint32_t>> memo(other.styles.size());
  std::optional<uint32_t> outside;
  std::vector<LeafAtom> copies;
  copies.reserve(other.atoms.size());
  for (const LeafAtom& atom : other.atoms) {
    LeafAtom copy = atom;
    std::optional<uint32_t>& slot = atom.style < memo.size() ? memo[atom.style] : outside;
    if (!slot) slot = intern_run_style(leaf, atom_style(other, atom));
    copy.style = *slot;
    if (atom.kind == LeafAtom::Kind::Image) {
      leaf.images.push_back(atom_image(other, atom));
      copy.image = static_cast<uint32_t>(leaf.images.size() - 1);
    }
    copies.push_back(copy);
  }
  leaf.atoms.insert(leaf.atoms.begin() + static_cast<std::ptrdiff_t>(p),
                    std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
  return copies.size();
}

std::u32string search_text_of_atoms(const std::vector<LeafAtom>& atoms) {
  std::u32string text;
  text.reserve(atoms.size());
  for (const LeafAtom& atom : atoms) {
    switch (atom.kind) {
      case LeafAtom::Kind::Char:
        text.push_back(atom.ch);
        break;
      case LeafAtom::Kind::LineBreak:
        text.push_back(U'\n');
        break;
      case LeafAtom::Kind::Image:
        text.push_back(U'\uFFFC');
        break;
    }
  }
  return text;
}

std::string atoms_text(const LeafContent& leaf) {
  std::string text;
  text.reserve(leaf.atoms.size());
  for (const LeafAtom& atom : leaf.atoms) {
    switch (atom.kind) {
      case LeafAtom::Kind::Char:
        base::append_utf8(text, atom.ch);
        break;
      case LeafAtom::Kind::LineBreak:
        text.push_back('\n');
        break;
      case LeafAtom::Kind::Image:
        text += atom_image(leaf, atom).alt;
        break;
    }
  }
  return text;
}

std::vector<model::Inline> inlines_from_atoms(const LeafContent& leaf) {
  std::vector<model::Inline> out;
  const auto& atoms = leaf.atoms;
  size_t i = 0;
  while (i < atoms.size()) {
    const std::optional<std::string>& link = atom_style(leaf, atoms[i]).link;
    size_t end = i + 1;
    while (end < atoms.size() && (atoms[end].style == atoms[end - 1].style ||
                                  atom_style(leaf, atoms[end]).link == link)) {
      ++end;
    }
    std::vector<model::Inline> group;
    for (size_t k = i; k < end;) {
      const LeafAtom& atom = atoms[k];
      if (atom.kind == LeafAtom::Kind::LineBreak) {
        group.emplace_back(model::LineBreakInline{});
        ++k;
      } else if (atom.kind == LeafAtom::Kind::Image) {
        group.emplace_back(atom_image(leaf, atom));
        ++k;
      } else {
        std::string text;
        size_t run = k;
        while (run < end && atoms[run].kind == LeafAtom::Kind::Char &&
               atoms[run].style == atom.style) {
          if (atoms[run].ch < 0x80) {
            text.push_back(static_cast<char>(atoms[run].ch));
          } else {
            base::append_utf8(text, atoms[run].ch);
          }
          ++run;
        }
        group.emplace_back(model::TextInline{std::move(text), atom_style(leaf, atom).style});
        k = run;
      }
    }
    if (link) {
      out.emplace_back(model::LinkInline{*link, std::move(group)});
    } else {
      std::move(group.begin(), group.end(), std::back_inserter(out));
    }
    i = end;
  }
  return out;
}

}  // namespace qm::compose
