#include "html/doc_to_text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/unicode.h"
#include "base/utf8.h"
#include "html/doc_to_html.h"

namespace qm::html {

namespace {

using model::Block;
using model::Inline;

constexpr unsigned kNoIndentListLevel = 16;
constexpr uint32_t kNone = UINT32_MAX;
constexpr std::string_view kRuleLine = "------------------------------";

// Lines are chains of pieces of one text arena, so that list markers, indents and the cells
// of a row are put together by linking pieces, and no line is copied again at each level of
// nesting.
struct Piece {
  size_t offset;
  size_t length;
  uint32_t next;
};

struct Line {
  uint32_t head = kNone;
  uint32_t tail = kNone;
  bool blank = true;  // nothing but white space; prefixes never change it
};

using Lines = std::vector<Line>;

class TextLines {
 public:
  std::string& arena() { return arena_; }

  std::string_view view(const Piece& piece) const {
    return std::string_view(arena_).substr(piece.offset, piece.length);
  }

  uint32_t add_piece(size_t offset, size_t length) {
    pieces_.push_back({offset, length, kNone});
    return static_cast<uint32_t>(pieces_.size() - 1);
  }

  uint32_t add_text(std::string_view text) {
    const size_t offset = arena_.size();
    arena_ += text;
    return add_piece(offset, text.size());
  }

  Line line_of(size_t offset, size_t length) {
    Line line;
    if (length > 0) {
      line.head = line.tail = add_piece(offset, length);
      line.blank = base::trim_white_space(std::string_view(arena_).substr(offset, length)).empty();
    }
    return line;
  }

  // Puts the text of `prefix` (a piece) in front of a line.
  void prepend(Line& line, uint32_t prefix) {
    const uint32_t node = add_piece(pieces_[prefix].offset, pieces_[prefix].length);
    pieces_[node].next = line.head;
    line.head = node;
    if (line.tail == kNone) line.tail = node;
  }

  void append(Line& line, Line other) {
    if (other.head == kNone) return;
    if (line.head == kNone) {
      line = other;
      return;
    }
    pieces_[line.tail].next = other.head;
    line.tail = other.tail;
    line.blank = line.blank && other.blank;
  }

  // Removes white space from both ends of a line.
  void trim(Line& line) {
    while (line.head != kNone) {
      Piece& piece = pieces_[line.head];
      const std::string_view kept = base::trim_start_white_space(view(piece));
      piece.offset += piece.length - kept.size();
      piece.length = kept.size();
      if (!kept.empty()) break;
      line.head = piece.next;
    }
    if (line.head == kNone) {
      line = Line{};
      return;
    }
    uint32_t last = line.head;  // the last piece with something other than white space
    for (uint32_t i = line.head; i != kNone; i = pieces_[i].next) {
      if (!base::trim_white_space(view(pieces_[i])).empty()) last = i;
      if (i == line.tail) break;
    }
    pieces_[last].length = base::trim_end_white_space(view(pieces_[last])).size();
    pieces_[last].next = kNone;
    line.tail = last;
  }

  void write(const Line& line, std::string& out) const {
    for (uint32_t i = line.head; i != kNone; i = pieces_[i].next) {
      out += view(pieces_[i]);
      if (i == line.tail) break;
    }
  }

 private:
  std::string arena_;
  std::vector<Piece> pieces_;
};

class TextCollector {
 public:
  explicit TextCollector(TextLines& store) : store_(store) {}

  void collect(const std::vector<Block>& blocks, unsigned depth, unsigned level, Lines& lines) {
    if (depth > kMaxWriterDepth) return;
    for (const Block& block : blocks) collect_block(block, depth, level, lines);
  }

 private:
  void add_text_lines(size_t start, Lines& lines) {
    // The text from `start` to the end of the arena, cut at every line feed.
    const size_t end = store_.arena().size();
    size_t line_start = start;
    while (true) {
      const size_t feed = store_.arena().find('\n', line_start);
      const size_t line_end = feed == std::string::npos || feed >= end ? end : feed;
      lines.push_back(store_.line_of(line_start, line_end - line_start));
      if (line_end == end) break;
      line_start = line_end + 1;
    }
  }

  static bool spaced(float space_px) { return space_px >= 8.0f; }

  void collect_block(const Block& block, unsigned depth, unsigned level, Lines& lines) {
    if (const auto* paragraph = std::get_if<model::ParagraphBlock>(&block)) {
      collect_paragraph(paragraph->style, paragraph->inlines, lines);
    } else if (const auto* heading = std::get_if<model::HeadingBlock>(&block)) {
      collect_paragraph(heading->style, heading->inlines, lines);
    } else if (const auto* container = std::get_if<model::ContainerBlock>(&block)) {
      if (spaced(container->style.space_before_px)) lines.emplace_back();
      collect(container->blocks, depth + 1, level, lines);
      if (spaced(container->style.space_after_px)) lines.emplace_back();
    } else if (const auto* quote = std::get_if<model::QuoteBlock>(&block)) {
      collect(quote->blocks, depth + 1, level, lines);
    } else if (const auto* pre = std::get_if<model::PreBlock>(&block)) {
      const size_t start = store_.arena().size();
      store_.arena() += pre->text;
      add_text_lines(start, lines);
    } else if (std::holds_alternative<model::RuleBlock>(block)) {
      const uint32_t piece = store_.add_text(kRuleLine);
      lines.push_back(Line{piece, piece, false});
    } else if (const auto* list = std::get_if<model::ListBlock>(&block)) {
      collect_list(*list, depth, level, lines);
    } else if (const auto* table = std::get_if<model::TableBlock>(&block)) {
      collect_table(*table, depth, level, lines);
    }
  }

  void collect_paragraph(const model::ParaStyle& style, const std::vector<Inline>& inlines,
                         Lines& lines) {
    if (spaced(style.space_before_px)) lines.emplace_back();
    const size_t start = store_.arena().size();
    inline_plain_text(inlines, 0, store_.arena());
    add_text_lines(start, lines);
    if (spaced(style.space_after_px)) lines.emplace_back();
  }

  void collect_list(const model::ListBlock& list, unsigned depth, unsigned level, Lines& lines) {
    const auto* numbered = std::get_if<model::NumberedList>(&list.kind);
    for (size_t i = 0; i < list.items.size(); ++i) {
      const std::string marker =
          numbered ? std::to_string(uint64_t{numbered->start} + i) + ". " : "\xe2\x80\xa2 ";
      const uint32_t marker_piece = store_.add_text(marker);
      uint32_t indent_piece = kNone;
      if (level < kNoIndentListLevel) {
        indent_piece = store_.add_text(std::string(base::count_scalars(marker), ' '));
      }
      Lines item;
      collect(list.items[i], depth + 1, level + 1, item);
      auto it = std::find_if(item.begin(), item.end(), [](const Line& l) { return !l.blank; });
      if (it == item.end()) {
        const uint32_t alone = store_.add_text(base::trim_end_white_space(marker));
        lines.push_back(Line{alone, alone, false});
        continue;
      }
      store_.prepend(*it, marker_piece);
      lines.push_back(*it);
      for (++it; it != item.end(); ++it) {
        if (it->blank) {
          lines.emplace_back();
          continue;
        }
        if (indent_piece != kNone) store_.prepend(*it, indent_piece);
        lines.push_back(*it);
      }
    }
  }

  void collect_table(const model::TableBlock& table, unsigned depth, unsigned level, Lines& lines) {
    // The first `used` entries hold the lines of the row's cells; the lists are kept from
    // row to row.
    std::vector<Lines> cells;
    for (const auto& row : table.rows) {
      size_t used = 0;
      bool single = true;
      for (const auto& cell : row) {
        if (used == cells.size()) cells.emplace_back();
        Lines& cell_lines = cells[used++];
        cell_lines.clear();
        collect(cell.blocks, depth + 1, level, cell_lines);
        std::erase_if(cell_lines, [](const Line& l) { return l.blank; });
        if (cell_lines.size() > 1) single = false;
      }
      if (!single) {
        for (size_t c = 0; c < used; ++c)
          lines.insert(lines.end(), cells[c].begin(), cells[c].end());
        continue;
      }
      Line joined;
      size_t pending_tabs = 0;
      for (size_t c = 0; c < used; ++c) {
        if (c > 0) ++pending_tabs;
        if (cells[c].empty()) continue;
        Line cell = cells[c].front();
        store_.trim(cell);
        if (cell.head == kNone) continue;
        if (pending_tabs > 0 && joined.head != kNone) {
          const uint32_t tabs = store_.add_text(std::string(pending_tabs, '\t'));
          store_.append(joined, Line{tabs, tabs, true});
        } else if (pending_tabs > 0) {
          // Tabs for empty cells at the start of the row stay.
          const uint32_t tabs = store_.add_text(std::string(pending_tabs, '\t'));
          joined = Line{tabs, tabs, true};
        }
        pending_tabs = 0;
        cell.blank = false;
        store_.append(joined, cell);
      }
      if (!joined.blank) lines.push_back(joined);
    }
  }

  TextLines& store_;
};

}  // namespace

void inline_plain_text(const std::vector<Inline>& inlines, unsigned depth, std::string& out) {
  if (depth > kMaxWriterDepth) return;
  for (const Inline& inline_value : inlines) {
    if (const auto* text = std::get_if<model::TextInline>(&inline_value)) {
      size_t copied = 0;
      for (size_t pos = text->text.find("\xc2\xa0"); pos != std::string::npos;
           pos = text->text.find("\xc2\xa0", copied)) {
        out.append(text->text, copied, pos - copied);
        out += ' ';
        copied = pos + 2;
      }
      out.append(text->text, copied);
    } else if (std::holds_alternative<model::LineBreakInline>(inline_value)) {
      out += '\n';
    } else if (const auto* image = std::get_if<model::ImageInline>(&inline_value)) {
      out += image->alt;
    } else if (const auto* link = std::get_if<model::LinkInline>(&inline_value)) {
      inline_plain_text(link->children, depth + 1, out);
    }
  }
}

std::string doc_to_text(const model::Doc& doc) {
  TextLines store;
  Lines lines;
  TextCollector(store).collect(doc.blocks, 0, 0, lines);

  std::string out;
  bool gap = false;
  for (const Line& line : lines) {
    if (line.blank) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += '\n';
    gap = false;
    const size_t start = out.size();
    store.write(line, out);
    out.resize(start + base::trim_end_white_space(std::string_view(out).substr(start)).size());
    out += '\n';
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace qm::html
