#include "model/doc_text.h"

#include <cstdint>
#include <limits>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {
namespace {

constexpr std::string_view kBulletMarker = "\u2022 ";

// Every piece between line feeds, empty ones included.
void append_split_lines(std::string_view text, std::vector<std::string>& lines) {
  size_t start = 0;
  while (true) {
    const size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      return;
    }
    lines.emplace_back(text.substr(start, lf - start));
    start = lf + 1;
  }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

void list_lines(const ListBlock& list, unsigned depth, std::vector<std::string>& lines) {
  const auto* numbered = std::get_if<ListKind::Numbered>(&list.kind);
  uint32_t counter = numbered ? numbered->start : 0;
  for (const std::vector<Block>& item : list.items) {
    const std::string marker =
        numbered ? std::to_string(counter) + ". " : std::string(kBulletMarker);
    if (counter < std::numeric_limits<uint32_t>::max()) ++counter;
    std::vector<std::string> item_lines;
    doc_text_lines(item, depth + 1, item_lines);
    if (item_lines.empty()) item_lines.emplace_back();
    lines.push_back(marker + item_lines[0]);
    const std::string indent(base::count_scalars(marker), ' ');
    for (size_t i = 1; i < item_lines.size(); ++i)
      lines.push_back(item_lines[i].empty() ? std::string() : indent + item_lines[i]);
  }
}

std::string cell_text(const TableCell& cell, unsigned depth) {
  std::vector<std::string> cell_lines;
  doc_text_lines(cell.blocks, depth + 1, cell_lines);
  std::string text;
  for (const std::string& line : cell_lines) {
    const std::string_view trimmed = base::trim_white_space(line);
    if (trimmed.empty()) continue;
    if (!text.empty()) text += ' ';
    text.append(trimmed);
  }
  for (char& c : text)
    if (c == '\t') c = ' ';  // cells stay separated by exactly one tab
  return text;
}

void table_lines(const TableBlock& table, unsigned depth, std::vector<std::string>& lines) {
  for (const std::vector<TableCell>& row : table.rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += '\t';
      line += cell_text(row[i], depth);
    }
    lines.push_back(std::move(line));
  }
}

}  // namespace

void inline_text(const std::vector<Inline>& inlines, unsigned depth, std::string& out) {
  if (depth > kMaxDocTextDepth) return;
  for (const Inline& in : inlines) {
    if (const auto* text = std::get_if<Inline::Text>(&in)) {
      out += text->text;
    } else if (const auto* link = std::get_if<Inline::Link>(&in)) {
      const size_t before = out.size();
      inline_text(link->children, depth + 1, out);
      if (out.size() == before) out += link->href;
    } else if (std::holds_alternative<Inline::LineBreak>(in)) {
      out += '\n';
    } else if (const auto* image = std::get_if<Inline::Image>(&in)) {
      out += image->alt;
    }
  }
}

void doc_text_lines(const std::vector<Block>& blocks, unsigned depth,
                    std::vector<std::string>& lines) {
  if (depth > kMaxDocTextDepth) return;
  for (const Block& block : blocks) {
    if (const auto* p = std::get_if<Block::Paragraph>(&block)) {
      std::string text;
      inline_text(p->inlines, depth, text);
      append_split_lines(text, lines);
    } else if (const auto* h = std::get_if<Block::Heading>(&block)) {
      std::string text;
      inline_text(h->inlines, depth, text);
      append_split_lines(text, lines);
    } else if (const auto* list = std::get_if<Block::List>(&block)) {
      list_lines(*list, depth, lines);
    } else if (const auto* quote = std::get_if<Block::Quote>(&block)) {
      doc_text_lines(quote->blocks, depth + 1, lines);
    } else if (const auto* pre = std::get_if<Block::Pre>(&block)) {
      append_split_lines(replace_all(pre->text, "\r\n", "\n"), lines);
    } else if (const auto* table = std::get_if<Block::Table>(&block)) {
      table_lines(*table, depth, lines);
    } else if (std::holds_alternative<Block::Rule>(block)) {
      lines.emplace_back(kRuleLineLength, '-');
    } else if (const auto* box = std::get_if<Block::Container>(&block)) {
      doc_text_lines(box->blocks, depth + 1, lines);
    }
  }
}

std::string blocks_plain_text(const std::vector<Block>& blocks) {
  std::vector<std::string> lines;
  doc_text_lines(blocks, 0, lines);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

std::string doc_plain_text(const Doc& doc) {
  return blocks_plain_text(doc.blocks);
}

std::string doc_single_line_text(const Doc& doc) {
  const std::string text = doc_plain_text(doc);
  std::vector<std::string> lines;
  append_split_lines(text, lines);
  std::string out;
  for (const std::string& line : lines) {
    const std::string_view trimmed = base::trim_white_space(line);
    if (trimmed.empty()) continue;
    if (!out.empty()) out += ' ';
    out.append(trimmed);
  }
  return out;
}

Block paragraph_from_text(std::string_view text) {
  ParagraphBlock p;
  if (!text.empty()) p.inlines.push_back(Inline::Text{std::string(text), TextStyle{}});
  return p;
}

Doc doc_from_plain_text(std::string_view input) {
  std::string text(input);
  if (text.find('\r') != std::string::npos) {
    text = replace_all(text, "\r\n", "\n");
    for (char& c : text)
      if (c == '\r') c = '\n';
  }
  Doc doc;
  if (text.empty()) return doc;
  if (text.back() == '\n') text.pop_back();
  std::vector<std::string> lines;
  append_split_lines(text, lines);
  for (const std::string& line : lines) doc.blocks.push_back(paragraph_from_text(line));
  return doc;
}

std::vector<TableCell> table_row_from_text(std::string_view text, char32_t separator) {
  std::string sep;
  base::append_utf8(sep, separator);
  std::vector<TableCell> row;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    const std::string_view piece =
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    row.push_back(TableCell{{paragraph_from_text(base::trim_white_space(piece))}, 1, 1, {}, {}});
    if (at == std::string_view::npos) break;
    start = at + sep.size();
  }
  return row;
}

}  // namespace qm::model
