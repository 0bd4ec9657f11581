#include "mime/header_writing.h"

#include <cstring>

#include "base/ascii.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/address.h"

namespace qm::mime {
namespace {

constexpr size_t kPieceLimit = 60;

bool is_attr_char(unsigned char c) {
  return base::is_ascii_alnum(c) || (c != 0 && std::strchr("!#$&+-.^_`|~", c) != nullptr);
}

bool is_token_char(unsigned char c) {
  return c >= 33 && c <= 126 && std::strchr("()<>@,;:\\\"/[]?=", c) == nullptr;
}

}  // namespace

std::string flatten_line_breaks(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string fold_header(std::string_view name, std::string_view raw_value, size_t width) {
  const std::string value = flatten_line_breaks(raw_value);
  std::string out;
  out.reserve(name.size() + value.size() + 8);
  out += name;
  out += ':';
  size_t column = name.size() + 1;
  if (value.empty()) {
    out += ' ';
    return out;
  }
  // Chunks: a cut lies before every blank that follows a non-blank.
  size_t start = 0;
  bool first = true;
  for (size_t i = 1; i <= value.size(); ++i) {
    const bool cut = i == value.size() ||
                     (base::is_ascii_blank(value[i]) && !base::is_ascii_blank(value[i - 1]));
    if (!cut) continue;
    const std::string_view chunk = std::string_view(value).substr(start, i - start);
    const size_t len = base::count_scalars(chunk);
    if (first) {
      if (!base::is_ascii_blank(chunk.front())) {
        out += ' ';
        ++column;
      }
      first = false;
    } else {
      bool has_word = false;
      for (char c : chunk) has_word = has_word || !base::is_ascii_blank(c);
      if (has_word && column + len > width) {
        out += "\r\n";
        column = 0;
      }
    }
    out += chunk;
    column += len;
    start = i;
  }
  return out;
}

void write_header_lines(std::string& out, const std::vector<Header>& headers) {
  for (const Header& h : headers) {
    out += fold_header(h.name, h.value, 78);
    out += "\r\n";
  }
}

std::string headers_to_text(const std::vector<Header>& headers) {
  std::string out;
  write_header_lines(out, headers);
  return out;
}

std::string format_param(std::string_view name, std::string_view value) {
  bool printable = true;
  for (unsigned char c : value) {
    if (c < 0x20 || c > 0x7E) printable = false;
  }
  const bool file_param = base::equals_ignore_ascii_case(name, "name") ||
                          base::equals_ignore_ascii_case(name, "filename");
  if (!printable || (file_param && value.find("=?") != std::string_view::npos)) {
    std::vector<std::string> segments(1);
    for (size_t i = 0; i < value.size();) {
      const size_t n = base::utf8_length_at(value, i);
      std::string enc;
      for (size_t k = 0; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(value[i + k]);
        if (is_attr_char(c)) {
          enc += static_cast<char>(c);
        } else {
          enc += '%';
          enc += base::kUpperHexDigits[c >> 4];
          enc += base::kUpperHexDigits[c & 15];
        }
      }
      if (!segments.back().empty() && segments.back().size() + enc.size() > kPieceLimit) {
        segments.emplace_back();
      }
      segments.back() += enc;
      i += n;
    }
    std::string out;
    if (segments.size() == 1) {
      out.append(name).append("*=utf-8''").append(segments[0]);
      return out;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
      if (i > 0) out += "; ";
      out += name;
      out += i == 0 ? "*0*=utf-8''" : "*" + std::to_string(i) + "*=";
      out += segments[i];
    }
    return out;
  }
  bool token = !value.empty() && value.size() <= kPieceLimit;
  for (unsigned char c : value) token = token && is_token_char(c);
  if (token) return std::string(name) + "=" + std::string(value);
  if (value.size() <= kPieceLimit) {
    return std::string(name) + "=\"" + quote_escape(value) + "\"";
  }
  std::string out;
  for (size_t i = 0, k = 0; i < value.size(); i += kPieceLimit, ++k) {
    if (k > 0) out += "; ";
    out += std::string(name) + "*" + std::to_string(k) + "=\"" +
           quote_escape(value.substr(i, kPieceLimit)) + "\"";
  }
  return out;
}

}  // namespace qm::mime
