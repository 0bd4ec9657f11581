#pragma once

// For tests only: a document in a compact, readable form.
//   paragraph   P(style){inlines}       heading  H2(style){inlines}
//   list        UL[[item blocks]...]    OL7[...] numbered from 7
//   quote       Q[blocks]               pre      PRE"text"
//   table       T(border,w=..)[row|row] row: cells separated by "," each C(span..)[blocks]
//   rule        HR                      box      BOX(style)[blocks]
//   text run    'text' or 'text'{b,i=0,size=12,...}   link <href>{inlines}
//   line break  /                       image    img(src,alt,w=..,h=..)
// Styles list only what differs from the default.

#include <charconv>
#include <string>

#include "html/css_color.h"
#include "model/doc.h"

namespace qm::html::testing {

// The shortest decimal text that reads back as the same float: tests see every digit.
inline std::string exact_number(float value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

inline std::string dump_text_style(const model::TextStyle& s) {
  std::string out;
  auto add = [&](const std::string& part) {
    out += out.empty() ? "{" : ",";
    out += part;
  };
  auto flag = [&](const std::optional<bool>& value, const char* name) {
    if (value) add(std::string(name) + (*value ? "" : "=0"));
  };
  flag(s.bold, "b");
  flag(s.italic, "i");
  flag(s.underline, "u");
  flag(s.strike, "s");
  flag(s.superscript, "sup");
  flag(s.subscript, "sub");
  flag(s.monospace, "mono");
  if (s.font_family) add("family=" + *s.font_family);
  if (s.size_pt) add("size=" + exact_number(*s.size_pt));
  if (s.color) add("color=" + color_to_hex(*s.color));
  if (s.highlight) add("hl=" + color_to_hex(*s.highlight));
  if (!out.empty()) out += "}";
  return out;
}

inline std::string dump_para_style(const model::ParaStyle& s) {
  std::string out;
  auto add = [&](const std::string& part) {
    out += out.empty() ? "(" : ",";
    out += part;
  };
  static const char* const kAligns[] = {"start", "center", "end", "justify"};
  if (s.align != model::Align::Start) add(kAligns[static_cast<int>(s.align)]);
  if (s.indent_px != 0) add("indent=" + exact_number(s.indent_px));
  if (s.space_before_px != 0) add("before=" + exact_number(s.space_before_px));
  if (s.space_after_px != 0) add("after=" + exact_number(s.space_after_px));
  if (s.line_height) add("lh=" + exact_number(*s.line_height));
  if (s.background) add("bg=" + color_to_hex(*s.background));
  if (!out.empty()) out += ")";
  return out;
}

inline std::string dump_inlines(const std::vector<model::Inline>& inlines) {
  std::string out;
  for (const auto& inline_value : inlines) {
    if (const auto* text = std::get_if<model::TextInline>(&inline_value)) {
      out += "'" + text->text + "'" + dump_text_style(text->style);
    } else if (const auto* link = std::get_if<model::LinkInline>(&inline_value)) {
      out += "<" + link->href + ">{" + dump_inlines(link->children) + "}";
    } else if (std::holds_alternative<model::LineBreakInline>(inline_value)) {
      out += "/";
    } else if (const auto* image = std::get_if<model::ImageInline>(&inline_value)) {
      out += "img(" + image->src + "," + image->alt;
      if (image->width) out += ",w=" + exact_number(*image->width);
      if (image->height) out += ",h=" + exact_number(*image->height);
      out += ")";
    }
  }
  return out;
}

inline std::string dump_blocks(const std::vector<model::Block>& blocks) {
  std::string out;
  for (const auto& block : blocks) {
    if (!out.empty()) out += " ";
    if (const auto* p = std::get_if<model::ParagraphBlock>(&block)) {
      out += "P" + dump_para_style(p->style) + "{" + dump_inlines(p->inlines) + "}";
    } else if (const auto* h = std::get_if<model::HeadingBlock>(&block)) {
      out += "H" + std::to_string(h->level) + dump_para_style(h->style) + "{" +
             dump_inlines(h->inlines) + "}";
    } else if (const auto* list = std::get_if<model::ListBlock>(&block)) {
      const auto* numbered = std::get_if<model::NumberedList>(&list->kind);
      out += numbered ? "OL" + std::to_string(numbered->start) : std::string("UL");
      out += "[";
      for (const auto& item : list->items) out += "[" + dump_blocks(item) + "]";
      out += "]";
    } else if (const auto* quote = std::get_if<model::QuoteBlock>(&block)) {
      out += "Q[" + dump_blocks(quote->blocks) + "]";
    } else if (const auto* pre = std::get_if<model::PreBlock>(&block)) {
      out += "PRE\"" + pre->text + "\"";
    } else if (const auto* table = std::get_if<model::TableBlock>(&block)) {
      out += "T";
      if (table->border || table->width_px) {
        out += "(";
        out += table->border ? "border" : "";
        if (table->width_px) out += ",w=" + exact_number(*table->width_px);
        out += ")";
      }
      out += "[";
      for (size_t r = 0; r < table->rows.size(); ++r) {
        if (r > 0) out += "|";
        for (size_t c = 0; c < table->rows[r].size(); ++c) {
          const auto& cell = table->rows[r][c];
          if (c > 0) out += ",";
          out += "C";
          std::string attrs;
          if (cell.colspan != 1) attrs += "cs=" + std::to_string(cell.colspan) + ";";
          if (cell.rowspan != 1) attrs += "rs=" + std::to_string(cell.rowspan) + ";";
          if (cell.background) attrs += "bg=" + color_to_hex(*cell.background) + ";";
          if (cell.width_px) attrs += "w=" + exact_number(*cell.width_px) + ";";
          if (!attrs.empty()) out += "(" + attrs.substr(0, attrs.size() - 1) + ")";
          out += "[" + dump_blocks(cell.blocks) + "]";
        }
      }
      out += "]";
    } else if (std::holds_alternative<model::RuleBlock>(block)) {
      out += "HR";
    } else if (const auto* box = std::get_if<model::ContainerBlock>(&block)) {
      out += "BOX" + dump_para_style(box->style) + "[" + dump_blocks(box->blocks) + "]";
    }
  }
  return out;
}

}  // namespace qm::html::testing
