#include "compose/testing/doc_notation.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "html/css_color.h"
#include "html/testing/doc_dump.h"

namespace qm::compose::testing {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::vector<model::Block> blocks() {
    std::vector<model::Block> out;
    skip_blanks();
    while (pos_ < text_.size() && text_[pos_] != ']' && text_[pos_] != '|' && text_[pos_] != ',') {
      out.push_back(block());
      skip_blanks();
    }
    return out;
  }

  bool at_end() const { return pos_ == text_.size(); }
  size_t pos() const { return pos_; }

 private:
  bool eat(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  void expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) {
      ADD_FAILURE() << "expected '" << c << "' at " << pos_ << " in " << text_;
      pos_ = text_.size();
      return;
    }
    ++pos_;
  }
  void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  std::string until(char stop) {
    const size_t end = text_.find(stop, pos_);
    const size_t at = end == std::string_view::npos ? text_.size() : end;
    std::string out(text_.substr(pos_, at - pos_));
    pos_ = at;
    return out;
  }
  std::string word() {
    size_t end = pos_;
    while (end < text_.size() && text_[end] != ',' && text_[end] != ')' && text_[end] != '}') {
      ++end;
    }
    std::string out(text_.substr(pos_, end - pos_));
    pos_ = end;
    return out;
  }
  uint32_t number() {
    size_t end = pos_;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9') ++end;
    const uint32_t n = static_cast<uint32_t>(
        std::strtoul(std::string(text_.substr(pos_, end - pos_)).c_str(), nullptr, 10));
    pos_ = end;
    return n;
  }
  static float to_float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
  static model::Color to_color(const std::string& s) {
    return html::parse_hex_color(s).value_or(model::Color{});
  }

  model::ParaStyle para_style() {
    model::ParaStyle style;
    if (!eat("(")) return style;
    while (pos_ < text_.size() && text_[pos_] != ')') {
      const std::string w = word();
      const auto eq = w.find('=');
      const std::string key = w.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
      if (key == "center") style.align = model::Align::Center;
      if (key == "end") style.align = model::Align::End;
      if (key == "justify") style.align = model::Align::Justify;
      if (key == "indent") style.indent_px = to_float(value);
      if (key == "before") style.space_before_px = to_float(value);
      if (key == "after") style.space_after_px = to_float(value);
      if (key == "lh") style.line_height = to_float(value);
      if (key == "bg") style.background = to_color(value);
      eat(",");
    }
    expect(')');
    return style;
  }

  model::TextStyle text_style() {
    model::TextStyle style;
    if (!eat("{")) return style;
    while (pos_ < text_.size() && text_[pos_] != '}') {
      const std::string w = word();
      const auto eq = w.find('=');
      const std::string key = w.substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
      const bool on = value != "0";
      if (key == "b") style.bold = on;
      if (key == "i") style.italic = on;
      if (key == "u") style.underline = on;
      if (key == "s") style.strike = on;
      if (key == "sup") style.superscript = on;
      if (key == "sub") style.subscript = on;
      if (key == "mono") style.monospace = on;
      if (key == "family") style.font_family = value;
      if (key == "size") style.size_pt = to_float(value);
      if (key == "color") style.color = to_color(value);
      if (key == "hl") style.highlight = to_color(value);
      eat(",");
    }
    expect('}');
    return style;
  }

  std::vector<model::Inline> inlines() {
    std::vector<model::Inline> out;
    expect('{');
    skip_blanks();
    while (pos_ < text_.size() && text_[pos_] != '}') {
      if (eat("'")) {
        std::string text = until('\'');
        expect('\'');
        out.emplace_back(model::TextInline{std::move(text), text_style()});
      } else if (eat("<")) {
        std::string href = until('>');
        expect('>');
        out.emplace_back(model::LinkInline{std::move(href), inlines()});
      } else if (eat("/")) {
        out.emplace_back(model::LineBreakInline{});
      } else if (eat("img(")) {
        std::string src = until(',');
        expect(',');
        std::string alt = until(')');
        expect(')');
        out.emplace_back(model::ImageInline{std::move(src), std::move(alt), {}, {}});
      } else {
        ADD_FAILURE() << "bad inline at " << pos_ << " in " << text_;
        pos_ = text_.size();
      }
      skip_blanks();
    }
    expect('}');
    return out;
  }

  std::vector<model::Block> bracketed() {
    expect('[');
    auto out = blocks();
    expect(']');
    return out;
  }

  model::Block block() {
    if (eat("PRE\"")) {
      std::string text = until('"');
      expect('"');
      return model::PreBlock{std::move(text)};
    }
    if (eat("P")) {
      auto style = para_style();
      return model::ParagraphBlock{style, inlines()};
    }
    if (eat("HR")) return model::RuleBlock{};
    if (eat("H")) {
      const auto level = static_cast<uint8_t>(number());
      auto style = para_style();
      return model::HeadingBlock{level, style, inlines()};
    }
    if (eat("UL") || eat("OL")) {
      const bool numbered = text_[pos_ - 2] == 'O';
      model::ListBlock list;
      if (numbered) list.kind = model::NumberedList{number()};
      expect('[');
      while (pos_ < text_.size() && text_[pos_] == '[') list.items.push_back(bracketed());
      expect(']');
      return list;
    }
    if (eat("Q")) return model::QuoteBlock{bracketed()};
    if (eat("BOX")) {
      auto style = para_style();
      return model::ContainerBlock{style, bracketed()};
    }
    if (eat("T")) {
      model::TableBlock table;
      if (eat("(")) {
        table.border = eat("border");
        expect(')');
      }
      expect('[');
      table.rows.emplace_back();
      while (pos_ < text_.size() && text_[pos_] != ']') {
        if (eat("|")) {
          table.rows.emplace_back();
          continue;
        }
        eat(",");
        expect('C');
        table.rows.back().push_back(model::TableCell{bracketed(), 1, 1, {}, {}});
      }
      expect(']');
      if (table.rows.size() == 1 && table.rows[0].empty()) table.rows.clear();
      return table;
    }
    ADD_FAILURE() << "bad block at " << pos_ << " in " << text_;
    pos_ = text_.size();
    return model::RuleBlock{};
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<model::Block> parse_blocks(std::string_view text) {
  Parser parser(text);
  auto out = parser.blocks();
  if (!parser.at_end()) ADD_FAILURE() << "trailing text at " << parser.pos() << " in " << text;
  return out;
}

Body parse_body(std::string_view text) {
  return Body{to_block_list(parse_blocks(text)), {}, {}};
}

std::string dump(const BlockList& blocks) {
  return html::testing::dump_blocks(to_model(blocks));
}

std::string dump(const Body& body) {
  return dump(body.blocks);
}

ComposeWindow window_with(std::string_view body, DocPosition caret) {
  ComposeWindow window;
  window.id = 7;
  window.body = parse_body(body);
  window.selection = {caret, caret};
  return window;
}

ComposeWindow window_selecting(std::string_view body, DocPosition anchor, DocPosition focus) {
  ComposeWindow window = window_with(body);
  window.selection = {std::move(anchor), std::move(focus)};
  return window;
}

}  // namespace qm::compose::testing
