#include "mime/header_params.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "base/ascii.h"
#include "base/unicode.h"
#include "mime/charset.h"
#include "mime/encoded_words.h"

namespace qm::mime {
namespace {

constexpr size_t kMaxParams = 256;
constexpr unsigned kMaxSection = 1000;
// Pieces read in all: the sections of a long value are pieces of one parameter, so the
// parameter limit alone would cut a long file name that the writer split.
constexpr size_t kMaxPieces = kMaxSection + kMaxParams;

class Scanner {
 public:
  explicit Scanner(std::string_view s) : s_(s) {}

  bool at_end() const { return pos_ >= s_.size(); }
  char peek() const { return s_[pos_]; }
  void advance() { ++pos_; }

  void skip_cfws() {
    for (;;) {
      if (const size_t n = base::white_space_at(s_, pos_)) {
        pos_ += n;
      } else if (!at_end() && peek() == '(') {
        skip_comment();
      } else {
        return;
      }
    }
  }

  void skip_comment() {
    int depth = 0;
    while (!at_end()) {
      const char c = s_[pos_++];
      if (c == '\\') {
        if (!at_end()) ++pos_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) return;
      }
    }
  }

  // Up to the first delimiter; comments stand as one space; trimmed.
  std::string read_until(std::string_view delimiters) {
    std::string out;
    while (!at_end() && delimiters.find(peek()) == std::string_view::npos) {
      if (peek() == '(') {
        skip_comment();
        out += ' ';
      } else {
        out += s_[pos_++];
      }
    }
    return std::string(base::trim_white_space(out));
  }

  std::string read_quoted() {
    std::string out;
    ++pos_;  // opening quote
    while (!at_end()) {
      const char c = s_[pos_++];
      if (c == '"') return out;
      if (c == '\\') {
        if (!at_end()) out += s_[pos_++];
      } else if (c != '\r' && c != '\n') {
        out += c;
      }
    }
    return out;
  }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

struct Section {
  unsigned number;
  bool encoded;
  std::string text;
};

struct Record {
  std::string base;
  std::optional<std::string> plain;
  std::vector<Section> sections;
};

// Splits a raw name into its base name and, for a continuation, its section.
std::tuple<std::string, std::optional<unsigned>, bool> classify(const std::string& name) {
  const size_t star = name.find('*');
  if (star == std::string::npos) return {name, std::nullopt, false};
  const std::string base = name.substr(0, star);
  const std::string_view rest = std::string_view(name).substr(star + 1);
  if (rest.empty()) return {base, 0u, true};
  std::string_view digits = rest;
  bool encoded = false;
  if (digits.back() == '*') {
    digits.remove_suffix(1);
    encoded = true;
  }
  if (digits.empty() || digits.size() > 9) return {name, std::nullopt, false};
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return {name, std::nullopt, false};
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value >= kMaxSection) return {name, std::nullopt, false};
  return {base, value, encoded};
}

std::string percent_decode_bytes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && base::is_ascii_hex_digit(s[i + 1]) &&
        base::is_ascii_hex_digit(s[i + 2])) {
      out +=
          static_cast<char>(base::hex_digit_value(s[i + 1]) * 16 + base::hex_digit_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string join_sections(std::vector<Section>& sections) {
  std::sort(sections.begin(), sections.end(),
            [](const Section& a, const Section& b) { return a.number < b.number; });
  std::string bytes;
  std::string charset;
  for (size_t i = 0; i < sections.size(); ++i) {
    const Section& sec = sections[i];
    if (!sec.encoded) {
      bytes += sec.text;
      continue;
    }
    std::string_view text = sec.text;
    if (i == 0) {
      const size_t q1 = text.find('\'');
      const size_t q2 = q1 == std::string_view::npos ? q1 : text.find('\'', q1 + 1);
      if (q2 != std::string_view::npos) {
        charset = std::string(text.substr(0, q1));
        text = text.substr(q2 + 1);
      }
    }
    bytes += percent_decode_bytes(text);
  }
  return charset.empty() ? decode_utf8_or_windows1252(bytes) : decode_charset(bytes, charset);
}

}  // namespace

HeaderParams parse_header_params(std::string_view text) {
  Scanner sc(text);
  HeaderParams result;
  sc.skip_cfws();
  result.value = base::remove_white_space(sc.read_until(";"));

  std::vector<std::pair<std::string, std::string>> raw;
  while (!sc.at_end() && raw.size() < kMaxPieces) {
    sc.advance();  // the ";"
    sc.skip_cfws();
    std::string name = sc.read_until(";=");
    if (sc.at_end() || sc.peek() != '=') continue;
    sc.advance();
    sc.skip_cfws();
    std::string value;
    if (!sc.at_end() && sc.peek() == '"') {
      value = sc.read_quoted();
      sc.read_until(";");
    } else {
      value = sc.read_until(";");
    }
    name = base::ascii_lower(base::remove_white_space(name));
    if (name.empty()) continue;
    raw.emplace_back(std::move(name), std::move(value));
  }

  std::vector<Record> records;
  for (auto& [name, value] : raw) {
    auto [base, section, encoded] = classify(name);
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const Record& r) { return r.base == base; });
    if (it == records.end()) {
      if (records.size() == kMaxParams) continue;
      records.push_back({base, std::nullopt, {}});
      it = records.end() - 1;
    }
    if (!section) {
      if (!it->plain) it->plain = std::move(value);
    } else {
      const bool taken = std::any_of(it->sections.begin(), it->sections.end(),
                                     [&](const Section& s) { return s.number == *section; });
      if (!taken) it->sections.push_back({*section, encoded, std::move(value)});
    }
  }

  for (Record& r : records) {
    std::string value;
    if (!r.sections.empty()) {
      value = join_sections(r.sections);
    } else {
      value = std::move(*r.plain);
      if ((r.base == "filename" || r.base == "name") && value.find("=?") != std::string::npos) {
        value = decode_header_text(value);
      }
    }
    result.params.emplace_back(std::move(r.base), std::move(value));
  }
  return result;
}

}  // namespace qm::mime
