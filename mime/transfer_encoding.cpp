#include "mime/transfer_encoding.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/base64.h"
#include "mime/text_util.h"

namespace qm::mime {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string_view normalize_transfer_encoding(std::string_view label) {
  std::string_view t = trim_white_space(label);
  while (!t.empty() && (t.front() == '"' || t.back() == '"')) {
    if (t.front() == '"') t.remove_prefix(1);
    if (!t.empty() && t.back() == '"') t.remove_suffix(1);
  }
  t = trim_white_space(t);
  if (t.size() > 16) return {};
  const std::string lower = ascii_lower(t);
  if (lower == "b" || lower == "base64") return "base64";
  if (lower == "qp" || lower == "quoted-printable" || lower == "quoted_printable") {
    return "quoted-printable";
  }
  if (lower == "uue" || lower == "x-uue" || lower == "uuencode" || lower == "x-uuencode") {
    return "x-uuencode";
  }
  return {};
}

std::string decode_transfer_encoding(std::string_view body, std::string_view label) {
  const std::string_view name = normalize_transfer_encoding(label);
  if (name == "base64") return decode_base64(body);
  if (name == "quoted-printable") return decode_quoted_printable(body);
  if (name == "x-uuencode") return decode_uuencode(body);
  return std::string(body);
}

std::string decode_base64(std::string_view in) { return base::base64_decode_tolerant(in); }

std::string decode_quoted_printable(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t run = kNone;  // where the current run of spaces and tabs began in `out`
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    const char c = in[i];
    if (c == ' ' || c == '\t') {
      if (run == kNone) run = out.size();
      out += c;
      ++i;
    } else if (c == '\r' || c == '\n') {
      if (run != kNone) out.resize(run);
      run = kNone;
      out += c;
      ++i;
    } else if (c == '=') {
      if (i + 1 == n) {
        ++i;
      } else if (i + 2 < n && is_hex_digit(in[i + 1]) && is_hex_digit(in[i + 2])) {
        out += static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2]));
        run = kNone;
        i += 3;
      } else {
        size_t j = i + 1;
        while (j < n && (in[j] == ' ' || in[j] == '\t')) ++j;
        if (j == n) {
          // A soft break at the very end: the text before it stays as written.
          return out;
        }
        if (in[j] == '\r' || in[j] == '\n') {
          j += (in[j] == '\r' && j + 1 < n && in[j + 1] == '\n') ? 2 : 1;
          run = kNone;
          i = j;
        } else {
          out += '=';
          run = kNone;
          ++i;
        }
      }
    } else {
      // Copy a stretch of ordinary bytes at once.
      size_t j = i + 1;
      while (j < n) {
        const char d = in[j];
        if (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == '=') break;
        ++j;
      }
      out.append(in, i, j - i);
      run = kNone;
      i = j;
    }
  }
  if (run != kNone) out.resize(run);
  return out;
}

std::string decode_uuencode(std::string_view in) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos <= in.size()) {
    const size_t lf = in.find('\n', pos);
    if (lf == std::string_view::npos) {
      lines.push_back(in.substr(pos));
      break;
    }
    lines.push_back(in.substr(pos, lf - pos));
    pos = lf + 1;
  }
  size_t first = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() >= 6 && lines[i].starts_with("begin ")) {
      first = i + 1;
      break;
    }
  }
  std::string out;
  out.reserve(in.size() * 3 / 4);
  const auto val = [](char c) { return static_cast<uint32_t>((static_cast<unsigned char>(c) - 32) & 63); };
  for (size_t i = first; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line == "end") break;
    const size_t count = val(line[0]);
    if (count == 0) continue;
    std::string bytes;
    const std::string_view data = line.substr(1);
    for (size_t g = 0; g < data.size(); g += 4) {
      uint32_t v = 0;
      for (size_t k = 0; k < 4; ++k) {
        v = (v << 6) | (g + k < data.size() ? val(data[g + k]) : 0);
      }
      bytes += static_cast<char>(v >> 16);
      bytes += static_cast<char>(v >> 8);
      bytes += static_cast<char>(v);
    }
    if (bytes.size() > count) bytes.resize(count);
    out += bytes;
  }
  return out;
}

std::string encode_transfer_encoding(std::string_view data, std::string_view label,
                                     std::string_view file_name) {
  const std::string_view name = normalize_transfer_encoding(label);
  if (name == "base64") return encode_base64_lines(data);
  if (name == "quoted-printable") return encode_quoted_printable(data);
  if (name == "x-uuencode") return encode_uuencode(data, file_name);
  return std::string(data);
}

std::string encode_base64_lines(std::string_view bytes) {
  const std::string flat = base::base64_encode(bytes);
  std::string out;
  out.reserve(flat.size() + flat.size() / 76 * 2 + 2);
  for (size_t i = 0; i < flat.size(); i += 76) {
    if (i > 0) out += "\r\n";
    out.append(flat, i, 76);
  }
  return out;
}

std::string encode_quoted_printable(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  size_t col = 0;
  const size_t n = in.size();
  const auto line_end_at = [&](size_t k) {
    return k < n && (in[k] == '\n' || (in[k] == '\r' && k + 1 < n && in[k + 1] == '\n'));
  };
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '\n') {
      out += "\r\n";
      col = 0;
      continue;
    }
    if (c == '\r' && i + 1 < n && in[i + 1] == '\n') {
      out += "\r\n";
      col = 0;
      ++i;
      continue;
    }
    const bool last_on_line = i + 1 == n || line_end_at(i + 1);
    bool encode;
    if (c >= 0x21 && c <= 0x7E && c != '=') {
      encode = false;
    } else if (c == ' ' || c == '\t') {
      encode = last_on_line;
    } else {
      encode = true;
    }
    const size_t width = encode ? 3 : 1;
    const size_t limit = last_on_line ? 76 : 75;
    if (col + width > limit) {
      out += "=\r\n";
      col = 0;
    }
    if (col == 0 && !encode && (c == '.' || (c == 'F' && in.substr(i, 5) == "From "))) {
      encode = true;
    }
    if (encode) {
      out += '=';
      out += kHex[c >> 4];
      out += kHex[c & 15];
      col += 3;
    } else {
      out += static_cast<char>(c);
      col += 1;
    }
  }
  return out;
}

std::string encode_uuencode(std::string_view bytes, std::string_view file_name) {
  std::string name(trim_white_space(remove_controls(to_valid_utf8(file_name))));
  if (name.empty()) name = "file";
  std::string out = "begin 644 " + name + "\r\n";
  const auto ch = [](uint32_t v) { return v == 0 ? '`' : static_cast<char>(v + 32); };
  for (size_t i = 0; i < bytes.size(); i += 45) {
    const size_t count = std::min<size_t>(45, bytes.size() - i);
    out += static_cast<char>(count + 32);
    for (size_t g = 0; g < count; g += 3) {
      uint32_t v = 0;
      for (size_t k = 0; k < 3; ++k) {
        v = (v << 8) | (g + k < count ? static_cast<unsigned char>(bytes[i + g + k]) : 0u);
      }
      out += ch(v >> 18);
      out += ch((v >> 12) & 63);
      out += ch((v >> 6) & 63);
      out += ch(v & 63);
    }
    out += "\r\n";
  }
  out += "`\r\nend\r\n";
  return out;
}

}  // namespace qm::mime
