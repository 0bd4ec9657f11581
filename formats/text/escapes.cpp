#include "formats/text/escapes.h"

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::formats {

std::string escape_text_value(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = base::decode_utf8(text, i);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ',':
        out += "\\,";
        break;
      case ';':
        out += "\\;";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += '\t';
        break;
      default:
        if (!base::is_control(c)) out.append(text, start, i - start);
    }
  }
  return out;
}

std::string unescape_text_value(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += (next == 'n' || next == 'N') ? '\n' : next;
  }
  return out;
}

std::vector<std::string> split_unescaped(std::string_view text, char separator, size_t max_pieces) {
  std::vector<std::string> pieces;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      current += c;
      if (i + 1 < text.size()) current += text[++i];
    } else if (c == separator) {
      pieces.push_back(std::move(current));
      current.clear();
      if (max_pieces > 0 && pieces.size() >= max_pieces) return pieces;
    } else {
      current += c;
    }
  }
  pieces.push_back(std::move(current));
  return pieces;
}

std::vector<std::string> split_escaped_list(std::string_view text, char separator,
                                            size_t max_pieces) {
  std::vector<std::string> pieces = split_unescaped(text, separator, max_pieces);
  for (std::string& piece : pieces) piece = unescape_text_value(piece);
  return pieces;
}

std::string remove_control_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (!base::is_control(base::decode_utf8(text, i))) out.append(text, start, i - start);
  }
  return out;
}

std::string escape_param_value(std::string_view value) {
  std::string careted;
  if (value.find_first_of("\r\n\"^") != std::string_view::npos) {
    for (const char c : value) {
      switch (c) {
        case '\r':
          break;
        case '\n':
          careted += "^n";
          break;
        case '"':
          careted += "^'";
          break;
        case '^':
          careted += "^^";
          break;
        default:
          careted += c;
      }
    }
    value = careted;
  }
  std::string out = remove_control_chars(value);
  if (out.find_first_of(",:;") != std::string::npos) return "\"" + out + "\"";
  return out;
}

std::string unescape_param_value(std::string_view value) {
  if (value.find('^') == std::string_view::npos) return std::string(value);
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '^' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[i + 1];
    if (next == 'n') {
      out += '\n';
    } else if (next == '\'') {
      out += '"';
    } else if (next == '^') {
      out += '^';
    } else {
      out += '^';
      out += next;
    }
    ++i;
  }
  return out;
}

}  // namespace qm::formats
