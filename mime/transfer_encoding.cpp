#include "mime/transfer_encoding.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii.h"
#include "base/base64.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::mime {
namespace {

// Bytes that quoted-printable decoding copies as they are.
constexpr std::array<bool, 256> make_qp_ordinary() {
  std::array<bool, 256> t{};
  for (auto& v : t) v = true;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = t['='] = false;
  return t;
}
constexpr std::array<bool, 256> kQpOrdinary = make_qp_ordinary();

// hex_digit_value as a table, for the decoding loop.
constexpr std::array<int8_t, 256> make_hex_values() {
  std::array<int8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<int8_t>(base::hex_digit_value(static_cast<char>(c)));
  return t;
}
constexpr std::array<int8_t, 256> kHexValue = make_hex_values();

}  // namespace

std::string_view normalize_transfer_encoding(std::string_view label) {
  std::string_view t = base::trim_white_space(label);
  while (!t.empty() && (t.front() == '"' || t.back() == '"')) {
    if (t.front() == '"') t.remove_prefix(1);
    if (!t.empty() && t.back() == '"') t.remove_suffix(1);
  }
  t = base::trim_white_space(t);
  if (t.size() > 16) return {};
  const std::string lower = base::ascii_lower(t);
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

std::string decode_base64(std::string_view in) {
  return base::base64_decode_tolerant(in);
}

std::string decode_quoted_printable(std::string_view in) {
  // The output is never longer than the input; write through a pointer.
  std::string out(in.size(), '\0');
  char* const base = out.data();
  char* o = base;
  char* run = nullptr;  // where the current run of spaces and tabs began in the output
  const char* p = in.data();
  const char* const end = p + in.size();
  while (p < end) {
    const char c = *p;
    if (c == ' ' || c == '\t') {
      if (run == nullptr) run = o;
      *o++ = c;
      ++p;
    } else if (c == '\r' || c == '\n') {
      if (run != nullptr) o = run;
      run = nullptr;
      *o++ = c;
      ++p;
    } else if (c == '=') {
      if (end - p == 1) {
        ++p;
      } else if (end - p > 2 && kHexValue[static_cast<unsigned char>(p[1])] >= 0 &&
                 kHexValue[static_cast<unsigned char>(p[2])] >= 0) {
        *o++ = static_cast<char>(kHexValue[static_cast<unsigned char>(p[1])] * 16 +
                                 kHexValue[static_cast<unsigned char>(p[2])]);
        run = nullptr;
        p += 3;
      } else {
        const char* q = p + 1;
        while (q < end && (*q == ' ' || *q == '\t')) ++q;
        if (q == end) {
          // A soft break at the very end: the text before it stays as written.
          out.resize(static_cast<size_t>(o - base));
          return out;
        }
        if (*q == '\r' || *q == '\n') {
          p = q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1);
          run = nullptr;
        } else {
          *o++ = '=';
          run = nullptr;
          ++p;
        }
      }
    } else {
      // A stretch of ordinary bytes.
      do {
        *o++ = *p++;
      } while (p < end && kQpOrdinary[static_cast<unsigned char>(*p)]);
      run = nullptr;
    }
  }
  if (run != nullptr) o = run;
  out.resize(static_cast<size_t>(o - base));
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
  const auto val = [](char c) {
    return static_cast<uint32_t>((static_cast<unsigned char>(c) - 32) & 63);
  };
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
      out += base::kUpperHexDigits[c >> 4];
      out += base::kUpperHexDigits[c & 15];
      col += 3;
    } else {
      out += static_cast<char>(c);
      col += 1;
    }
  }
  return out;
}

std::string encode_uuencode(std::string_view bytes, std::string_view file_name) {
  std::string name(base::trim_white_space(base::remove_controls(base::to_valid_utf8(file_name))));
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
