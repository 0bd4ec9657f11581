#include "html/doc_to_html.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "html/css_color.h"
#include "html/css_values.h"
#include "html/html_escape.h"
#include "html/text_controls.h"
#include "html/url_filter.h"

namespace qm::html {

namespace {

using model::Align;
using model::Block;
using model::Inline;
using model::ParaStyle;

std::string_view align_keyword(Align align) {
  switch (align) {
    case Align::Start:
      return "left";
    case Align::Center:
      return "center";
    case Align::End:
      return "right";
    case Align::Justify:
      return "justify";
  }
  return "left";
}

bool is_not_zero(float value) {
  return !(value == 0.0f);
}

class HtmlWriter {
 public:
  HtmlWriter() { text_.reserve(1024); }

  std::string take() { return std::move(text_); }
  std::string& text() { return text_; }

  void write_blocks(const std::vector<Block>& blocks, Align inherited, unsigned depth) {
    if (depth > kMaxWriterDepth) return;
    for (const Block& block : blocks) write_block(block, inherited, depth);
  }

 private:
  void write_inlines(const std::vector<Inline>& inlines) {
    for (const Inline& inline_value : inlines) write_inline(inline_value, true, 0);
    if (inlines.empty() || std::holds_alternative<model::LineBreakInline>(inlines.back())) {
      text_ += "<br>";
    }
  }

  void write_block(const Block& block, Align inherited, unsigned depth) {
    if (const auto* paragraph = std::get_if<model::ParagraphBlock>(&block)) {
      write_block_start("p", paragraph->style, inherited);
      write_inlines(paragraph->inlines);
      text_ += "</p>\n";
    } else if (const auto* heading = std::get_if<model::HeadingBlock>(&block)) {
      const std::string tag = "h" + std::to_string(std::clamp<int>(heading->level, 1, 6));
      write_block_start(tag, heading->style, inherited);
      write_inlines(heading->inlines);
      text_ += "</" + tag + ">\n";
    } else if (const auto* list = std::get_if<model::ListBlock>(&block)) {
      const auto* numbered = std::get_if<model::NumberedList>(&list->kind);
      if (numbered == nullptr) {
        text_ += "<ul>\n";
      } else if (numbered->start == 1) {
        text_ += "<ol>\n";
      } else {
        text_ += "<ol start=\"" + std::to_string(numbered->start) + "\">\n";
      }
      for (const auto& item : list->items) {
        text_ += "<li>";
        write_blocks(item, inherited, depth + 1);
        text_ += "</li>\n";
      }
      text_ += numbered == nullptr ? "</ul>\n" : "</ol>\n";
    } else if (const auto* quote = std::get_if<model::QuoteBlock>(&block)) {
      text_ +=
          "<blockquote style=\"margin:0 0 0 12px;padding-left:8px;border-left:2px solid "
          "#c8c8c8\">\n";
      write_blocks(quote->blocks, inherited, depth + 1);
      text_ += "</blockquote>\n";
    } else if (const auto* pre = std::get_if<model::PreBlock>(&block)) {
      text_ += "<pre>";
      if (!pre->text.empty() && pre->text.front() == '\n') text_ += '\n';
      const std::string_view text = pre->text;
      for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
          case '\0':
          case '\r':
            break;
          case '&':
            text_ += "&amp;";
            break;
          case '<':
            text_ += "&lt;";
            break;
          case '>':
            text_ += "&gt;";
            break;
          default:
            if (size_t length = 1; is_dropped_control(text, i, false, length)) {
              i += length - 1;
            } else {
              text_ += text[i];
            }
            break;
        }
      }
      text_ += "</pre>\n";
    } else if (const auto* table = std::get_if<model::TableBlock>(&block)) {
      write_table(*table, inherited, depth);
    } else if (std::holds_alternative<model::RuleBlock>(block)) {
      text_ += "<hr>\n";
    } else if (const auto* container = std::get_if<model::ContainerBlock>(&block)) {
      write_block_start("div", container->style, inherited);
      text_ += '\n';
      write_blocks(container->blocks, container->style.align, depth + 1);
      text_ += "</div>\n";
    }
  }

  void write_table(const model::TableBlock& table, Align inherited, unsigned depth) {
    text_ += "<table";
    if (table.border) text_ += " border=\"1\"";
    text_ += " cellspacing=\"0\" cellpadding=\"4\" style=\"border-collapse:collapse";
    if (table.width_px) text_ += ";width:" + css_number(*table.width_px) + "px";
    text_ += "\">\n";
    for (const auto& row : table.rows) {
      text_ += "<tr>";
      for (const auto& cell : row) {
        text_ += "<td";
        if (cell.colspan > 1) text_ += " colspan=\"" + std::to_string(cell.colspan) + "\"";
        if (cell.rowspan > 1) text_ += " rowspan=\"" + std::to_string(cell.rowspan) + "\"";
        std::string style = "vertical-align:top";
        if (cell.background) style += ";background-color:" + color_to_hex(*cell.background);
        if (cell.width_px) style += ";width:" + css_number(*cell.width_px) + "px";
        text_ += " style=\"";
        escape_html_attribute(text_, style);
        text_ += "\">";
        write_blocks(cell.blocks, inherited, depth + 1);
        text_ += "</td>";
      }
      text_ += "</tr>\n";
    }
    text_ += "</table>\n";
  }

  void write_block_start(std::string_view tag, const ParaStyle& style, Align inherited) {
    text_ += '<';
    text_ += tag;
    text_ += " style=";
    std::string css;
    if (is_not_zero(style.space_before_px) || is_not_zero(style.space_after_px) ||
        is_not_zero(style.indent_px)) {
      css = "margin:" + css_px_length(style.space_before_px) + " 0 " +
            css_px_length(style.space_after_px) + " " + css_px_length(style.indent_px);
    } else {
      css = "margin:0";
    }
    if (style.align != inherited) {
      css += ";text-align:";
      css += align_keyword(style.align);
    }
    if (style.line_height) css += ";line-height:" + css_number(*style.line_height);
    if (style.background) css += ";background-color:" + color_to_hex(*style.background);
    text_ += '"';
    escape_html_attribute(text_, css);
    text_ += "\">";
    needs_nbsp_ = true;
  }

  void write_inline(const Inline& inline_value, bool links_allowed, unsigned depth) {
    if (depth > kMaxWriterDepth) return;
    if (const auto* run = std::get_if<model::TextInline>(&inline_value)) {
      write_text_run(*run);
    } else if (const auto* link = std::get_if<model::LinkInline>(&inline_value)) {
      std::optional<std::string> href;
      if (links_allowed) href = filter_link_href(link->href);
      if (href) {
        text_ += "<a href=\"";
        escape_html_attribute(text_, *href);
        text_ += "\">";
      }
      for (const Inline& child : link->children) write_inline(child, false, depth + 1);
      if (href) text_ += "</a>";
    } else if (std::holds_alternative<model::LineBreakInline>(inline_value)) {
      text_ += "<br>";
      needs_nbsp_ = true;
    } else if (const auto* image = std::get_if<model::ImageInline>(&inline_value)) {
      const auto src = filter_image_src(image->src);
      if (!src) return;
      text_ += "<img src=\"";
      escape_html_attribute(text_, *src);
      text_ += "\" alt=\"";
      escape_html_attribute(text_, image->alt);
      text_ += '"';
      auto size = [&](std::string_view name, const std::optional<float>& value) {
        if (!value || !std::isfinite(*value) || *value < 0) return;
        text_ += ' ';
        text_ += name;
        text_ += "=\"" + css_number(*value) + "\"";
      };
      size("width", image->width);
      size("height", image->height);
      text_ += '>';
      needs_nbsp_ = false;
    }
  }

  void write_text_run(const model::TextInline& run) {
    const std::string css = text_style_css(run.style);
    const model::TextStyle& s = run.style;
    const std::pair<const std::optional<bool>*, std::string_view> tags[] = {
        {&s.bold, "b"},          {&s.italic, "i"},      {&s.underline, "u"},   {&s.strike, "s"},
        {&s.superscript, "sup"}, {&s.subscript, "sub"}, {&s.monospace, "code"}};
    if (!css.empty()) {
      text_ += "<span style=\"";
      escape_html_attribute(text_, css);
      text_ += "\">";
    }
    for (const auto& [flag, tag] : tags) {
      if (*flag == true) {
        text_ += '<';
        text_ += tag;
        text_ += '>';
      }
    }
    escape_html_text(text_, run.text, needs_nbsp_);
    for (auto it = std::rbegin(tags); it != std::rend(tags); ++it) {
      if (*it->first == true) {
        text_ += "</";
        text_ += it->second;
        text_ += '>';
      }
    }
    if (!css.empty()) text_ += "</span>";
  }

  std::string text_;
  bool needs_nbsp_ = true;
};

}  // namespace

std::string text_style_css(const model::TextStyle& style) {
  std::string css;
  auto add = [&](std::string_view declaration) {
    if (!css.empty()) css += ';';
    css += declaration;
  };
  if (style.font_family) {
    if (const auto family = sanitize_font_family(*style.font_family)) add("font-family:" + *family);
  }
  if (style.size_pt) add("font-size:" + css_number(*style.size_pt) + "pt");
  if (style.color) add("color:" + color_to_hex(*style.color));
  if (style.highlight) add("background-color:" + color_to_hex(*style.highlight));
  if (style.bold == false) add("font-weight:normal");
  if (style.italic == false) add("font-style:normal");
  if (style.underline == false || style.strike == false) add("text-decoration:none");
  if (style.superscript == false || style.subscript == false) add("vertical-align:baseline");
  return css;
}

std::string doc_to_html(const model::Doc& doc) {
  HtmlWriter writer;
  std::string& text = writer.text();
  text += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body";
  model::TextStyle base = doc.base;
  base.highlight.reset();
  std::string body = text_style_css(base);
  auto add = [&](std::string_view declaration) {
    if (!body.empty()) body += ';';
    body += declaration;
  };
  if (doc.base.bold == true) add("font-weight:bold");
  if (doc.base.italic == true) add("font-style:italic");
  if (doc.base.underline == true) add("text-decoration:underline");
  if (doc.background) add("background-color:" + color_to_hex(*doc.background));
  if (!body.empty()) {
    text += " style=\"";
    escape_html_attribute(text, body);
    text += '"';
  }
  text += ">\n";
  writer.write_blocks(doc.blocks, Align::Start, 0);
  text += "</body>\n</html>\n";
  return writer.take();
}

}  // namespace qm::html
