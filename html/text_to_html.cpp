#include "html/text_to_html.h"

#include <vector>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "html/html_escape.h"

namespace qm::html {

namespace {

bool starts_with_ignoring_case(std::string_view text, size_t pos, std::string_view lower) {
  if (text.size() - pos < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char c = text[pos + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

// A letter or digit of any script, or "[" (an address in brackets).
bool starts_host(std::string_view line, size_t pos) {
  if (pos >= line.size()) return false;
  if (line[pos] == '[') return true;
  size_t next = pos;
  const char32_t c = base::decode_utf8(line, next);
  return base::is_alphanumeric(c);
}

bool ends_web_address(unsigned char c) {
  return c < 32 || c == 127 || c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
}

struct Found {
  size_t start;
  size_t end;
  std::string address;
};

std::optional<Found> web_address_at(std::string_view line, size_t p) {
  if (p > 0) {
    const char before = line[p - 1];
    if (base::is_ascii_alnum(before) || before == '-' || before == '.' || before == '/' ||
        before == '@') {
      return std::nullopt;
    }
  }
  size_t prefix;
  if (starts_with_ignoring_case(line, p, "https://")) {
    prefix = 8;
  } else if (starts_with_ignoring_case(line, p, "http://")) {
    prefix = 7;
  } else if (starts_with_ignoring_case(line, p, "www.")) {
    prefix = 4;
  } else {
    return std::nullopt;
  }
  if (!starts_host(line, p + prefix)) return std::nullopt;
  size_t end = p + prefix;
  while (end < line.size() && !ends_web_address(static_cast<unsigned char>(line[end]))) ++end;

  size_t open_paren = 0, close_paren = 0, open_bracket = 0, close_bracket = 0;
  for (size_t i = p; i < end; ++i) {
    switch (line[i]) {
      case '(':
        ++open_paren;
        break;
      case ')':
        ++close_paren;
        break;
      case '[':
        ++open_bracket;
        break;
      case ']':
        ++close_bracket;
        break;
      default:
        break;
    }
  }
  while (end > p) {
    const char last = line[end - 1];
    if (last == '!' || last == '\'' || last == '*' || last == ',' || last == '.' || last == ':' ||
        last == ';' || last == '?') {
      --end;
    } else if (last == ')' && close_paren > open_paren) {
      --close_paren;
      --end;
    } else if (last == ']' && close_bracket > open_bracket) {
      --close_bracket;
      --end;
    } else {
      break;
    }
  }
  if (end <= p + prefix || !starts_host(line.substr(0, end), p + prefix)) return std::nullopt;
  const std::string_view candidate = line.substr(p, end - p);
  if (prefix == 4) {
    if (candidate.substr(4).find('.') == std::string_view::npos) return std::nullopt;
    return Found{p, end, "http://" + std::string(candidate)};
  }
  return Found{p, end, std::string(candidate)};
}

bool is_local_part_char(char c) {
  return base::is_ascii_alnum(c) || c == '%' || c == '+' || c == '-' || c == '.' || c == '_';
}

std::optional<Found> mail_address_at(std::string_view line, size_t p, size_t kept_start) {
  if (line[p] != '@') return std::nullopt;
  size_t start = p;
  while (start > kept_start && is_local_part_char(line[start - 1])) --start;
  while (start < p && line[start] == '.') ++start;
  if (start == p) return std::nullopt;

  size_t end = p + 1;
  while (end < line.size() &&
         (base::is_ascii_alnum(line[end]) || line[end] == '-' || line[end] == '.'))
    ++end;
  while (end > p + 1 && (line[end - 1] == '-' || line[end - 1] == '.')) --end;
  const std::string_view domain = line.substr(p + 1, end - p - 1);
  const size_t last_dot = domain.rfind('.');
  if (last_dot == std::string_view::npos || domain.front() == '.') return std::nullopt;
  const std::string_view label = domain.substr(last_dot + 1);
  if (label.size() < 2) return std::nullopt;
  for (const char c : label) {
    if (!base::is_ascii_alpha(c)) return std::nullopt;
  }
  if (start >= kept_start + 7 && starts_with_ignoring_case(line, start - 7, "mailto:")) start -= 7;
  const std::string_view shown = line.substr(start, end - start);
  std::string address = starts_with_ignoring_case(shown, 0, "mailto:")
                            ? std::string(shown)
                            : "mailto:" + std::string(shown);
  return Found{start, end, std::move(address)};
}

void write_line(std::string& out, std::string_view line) {
  bool needs_nbsp = true;
  size_t kept = 0;
  size_t p = 0;
  while (p < line.size()) {
    std::optional<Found> found = web_address_at(line, p);
    if (!found) found = mail_address_at(line, p, kept);
    if (!found) {
      ++p;
      continue;
    }
    escape_html_text(out, line.substr(kept, found->start - kept), needs_nbsp);
    out += "<a href=\"";
    escape_html_attribute(out, found->address);
    out += "\">";
    escape_html_text(out, line.substr(found->start, found->end - found->start), needs_nbsp);
    out += "</a>";
    kept = p = found->end;
  }
  escape_html_text(out, line.substr(kept), needs_nbsp);
}

void write_text_paragraph(std::vector<std::string_view>& lines, std::string& out) {
  if (lines.empty()) return;
  out += "<p>";
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "<br>\n";
    write_line(out, base::trim_end_white_space(lines[i]));
  }
  out += "</p>\n";
  lines.clear();
}

}  // namespace

std::string write_text_as_html(std::string_view input) {
  std::string unified;
  if (input.find('\r') != std::string_view::npos) {
    unified.reserve(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
      if (input[i] == '\r') {
        unified += '\n';
        if (i + 1 < input.size() && input[i + 1] == '\n') ++i;
      } else {
        unified += input[i];
      }
    }
    input = unified;
  }
  std::string out;
  out.reserve(input.size() + input.size() / 4 + 16);
  std::vector<std::string_view> paragraph;
  size_t start = 0;
  while (true) {
    const size_t feed = input.find('\n', start);
    const std::string_view line =
        input.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    if (base::trim_white_space(line).empty()) {
      write_text_paragraph(paragraph, out);
    } else {
      paragraph.push_back(line);
    }
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  write_text_paragraph(paragraph, out);
  return out;
}

}  // namespace qm::html
