#include "formats/msg/compressed_rtf.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/msg/code_pages.h"
#include "formats/text/binary_fields.h"

namespace qm::formats {
namespace {

constexpr std::string_view kInitialDictionary =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern "
    "\\fscript \\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0"
    "\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
constexpr size_t kDictionarySize = 4096;
constexpr uint32_t kLzfu = 0x75465A4C;  // "LZFu"
constexpr uint32_t kMela = 0x414C454D;  // "MELA"

const std::array<uint32_t, 256>& crc_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

std::array<char, kDictionarySize> initial_dictionary() {
  std::array<char, kDictionarySize> dictionary{};
  std::copy(kInitialDictionary.begin(), kInitialDictionary.end(), dictionary.begin());
  return dictionary;
}

}  // namespace

uint32_t rtf_crc(std::string_view bytes, uint32_t crc) {
  const auto& table = crc_table();
  for (const char c : bytes) crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return crc;
}

std::expected<std::string, std::string> decompress_rtf(std::string_view bytes) {
  if (bytes.size() < 12) return std::unexpected("compressed RTF header too short");
  const uint32_t comp_size = le32(bytes, 0);
  const uint32_t raw_size = le32(bytes, 4);
  const uint32_t type = le32(bytes, 8);
  const uint64_t limit = std::min<uint64_t>(raw_size, kMaxRtfBytes);
  const uint64_t end = std::min<uint64_t>(bytes.size(), uint64_t{comp_size} + 4);
  const std::string_view payload = end > 16 ? bytes.substr(16, end - 16) : std::string_view();
  if (type == kMela)
    return std::string(payload.substr(0, std::min<uint64_t>(payload.size(), limit)));
  if (type != kLzfu)
    return std::unexpected(fmt::format("unknown compressed RTF type 0x{:08x}", type));
  std::string out;
  if (raw_size == 0) return out;
  out.reserve(static_cast<size_t>(std::min<uint64_t>(limit, 1 << 20)));
  auto dictionary = initial_dictionary();
  size_t write = kInitialDictionary.size();
  size_t in = 0;
  const auto emit = [&](char c) {
    out += c;
    dictionary[write] = c;
    write = (write + 1) % kDictionarySize;
  };
  while (in < payload.size() && out.size() < limit) {
    const unsigned char control = static_cast<unsigned char>(payload[in++]);
    for (int bit = 0; bit < 8 && out.size() < limit; ++bit) {
      if (control & (1 << bit)) {
        if (payload.size() - in < 2) return out;
        const unsigned hi = static_cast<unsigned char>(payload[in]);
        const unsigned lo = static_cast<unsigned char>(payload[in + 1]);
        in += 2;
        const size_t offset = (hi << 4) | (lo >> 4);
        const size_t length = (lo & 0x0F) + 2;
        if (offset == write) return out;
        for (size_t k = 0; k < length && out.size() < limit; ++k) {
          emit(dictionary[(offset + k) % kDictionarySize]);
        }
      } else {
        if (in >= payload.size()) return out;
        emit(payload[in++]);
      }
    }
  }
  if (out.size() > limit) out.resize(static_cast<size_t>(limit));
  return out;
}

std::string compress_rtf(std::string_view rtf) {
  auto dictionary = initial_dictionary();
  size_t write = kInitialDictionary.size();
  // Positions of byte pairs in the dictionary, most recent last.
  std::vector<std::vector<uint16_t>> pairs(65536);
  const auto pair_key = [](char a, char b) {
    return static_cast<size_t>(static_cast<unsigned char>(a)) << 8 | static_cast<unsigned char>(b);
  };
  for (size_t i = 0; i + 1 < kInitialDictionary.size(); ++i) {
    pairs[pair_key(dictionary[i], dictionary[i + 1])].push_back(static_cast<uint16_t>(i));
  }
  std::string payload;
  size_t control_at = 0;
  int tokens = 8;
  const auto start_token = [&] {
    if (tokens == 8) {
      control_at = payload.size();
      payload += '\0';
      tokens = 0;
    }
  };
  const auto consume = [&](char c) {
    dictionary[write] = c;
    const size_t previous = (write + kDictionarySize - 1) % kDictionarySize;
    auto& list = pairs[pair_key(dictionary[previous], dictionary[write])];
    list.push_back(static_cast<uint16_t>(previous));
    // An older record of a position that was recorded again can never win (the newer one
    // is met first and equal lengths keep it), so dropping it keeps each list within the
    // dictionary's size without changing the output.
    if (list.size() > 2 * kDictionarySize) {
      std::bitset<kDictionarySize> seen;
      std::vector<uint16_t> kept;
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!seen.test(*it)) {
          seen.set(*it);
          kept.push_back(*it);
        }
      }
      list.assign(kept.rbegin(), kept.rend());
    }
    write = (write + 1) % kDictionarySize;
  };
  size_t d = 0;
  while (d < rtf.size()) {
    start_token();
    size_t best_length = 0;
    size_t best_position = 0;
    if (rtf.size() - d >= 2) {
      const auto& positions = pairs[pair_key(rtf[d], rtf[d + 1])];
      for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const size_t f = *it;
        const size_t max = std::min<size_t>(17, rtf.size() - d);
        size_t count = 0;
        while (count < max && dictionary[(f + count) % kDictionarySize] == rtf[d + count]) ++count;
        const size_t back = (write + kDictionarySize - f) % kDictionarySize;
        const size_t ahead = (f + kDictionarySize - write) % kDictionarySize;
        const size_t usable = std::min({count, back, ahead});
        if (usable >= 2 && usable > best_length) {
          best_length = usable;
          best_position = f;
          if (best_length == 17) break;
        }
      }
    }
    if (best_length >= 2) {
      payload[control_at] = static_cast<char>(payload[control_at] | (1 << tokens));
      const unsigned word = static_cast<unsigned>(best_position << 4 | (best_length - 2));
      payload += static_cast<char>(word >> 8);
      payload += static_cast<char>(word & 0xFF);
      for (size_t k = 0; k < best_length; ++k) consume(rtf[d + k]);
      d += best_length;
    } else {
      payload += rtf[d];
      consume(rtf[d]);
      ++d;
    }
    ++tokens;
  }
  start_token();
  payload[control_at] = static_cast<char>(payload[control_at] | (1 << tokens));
  const unsigned end_word = static_cast<unsigned>(write << 4);
  payload += static_cast<char>(end_word >> 8);
  payload += static_cast<char>(end_word & 0xFF);
  std::string out;
  const uint64_t comp_size = uint64_t{payload.size()} + 12;
  append_le32(out, comp_size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(comp_size));
  append_le32(out, rtf.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(rtf.size()));
  append_le32(out, kLzfu);
  append_le32(out, rtf_crc(payload));
  return out + payload;
}

namespace {

constexpr size_t kMaxGroups = 512;

constexpr std::string_view kSkippedDestinations[] = {"info",
                                                     "pict",
                                                     "object",
                                                     "header",
                                                     "footer",
                                                     "revtbl",
                                                     "fonttbl",
                                                     "headerl",
                                                     "headerr",
                                                     "footerl",
                                                     "footerr",
                                                     "fldinst",
                                                     "rsidtbl",
                                                     "filetbl",
                                                     "colortbl",
                                                     "footnote",
                                                     "xmlnstbl",
                                                     "themedata",
                                                     "datastore",
                                                     "listtable",
                                                     "generator",
                                                     "stylesheet",
                                                     "latentstyles",
                                                     "listoverridetable",
                                                     "colorschememapping"};

struct GroupState {
  int uc = 1;
  bool skip = false;
  bool html_tag = false;
  bool html_rtf = false;
};

class RtfConverter {
 public:
  explicit RtfConverter(bool text_mode) : text_mode_(text_mode) {}

  std::string run(std::string_view rtf) {
    size_t i = 0;
    while (i < rtf.size()) {
      const char c = rtf[i];
      if (depth_skip_ > 0) {
        if (c == '\\' && i + 1 < rtf.size()) {
          i += 2;
          continue;
        }
        if (c == '{') ++depth_skip_;
        if (c == '}') --depth_skip_;
        ++i;
        continue;
      }
      if (c == '{') {
        ++i;
        if (stack_.size() >= kMaxGroups) {
          depth_skip_ = 1;
          continue;
        }
        stack_.push_back(state_);
        after_brace_ = true;
        star_ = false;
        fallback_ = 0;
        continue;
      }
      if (c == '}') {
        ++i;
        if (!stack_.empty()) {
          state_ = stack_.back();
          stack_.pop_back();
        }
        fallback_ = 0;
        after_brace_ = false;
        continue;
      }
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      if (c == '\\' && i + 1 < rtf.size()) {
        const char next = rtf[i + 1];
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
          i = control_word(rtf, i + 1);
        } else {
          i = control_symbol(rtf, i + 1);
        }
        continue;
      }
      ++i;
      after_brace_ = false;
      if (fallback_ > 0) {
        --fallback_;
        continue;
      }
      add_byte(c);
    }
    flush();
    return out_;
  }

 private:
  bool visible() const {
    if (state_.skip) return false;
    if (text_mode_) return !state_.html_tag;
    return state_.html_tag || !state_.html_rtf;
  }

  void flush() {
    if (pending_.empty()) return;
    std::string text = decode_code_page(pending_, code_page_);
    pending_.clear();
    out_ += text;
  }

  void add_byte(char c) {
    if (!visible()) return;
    high_surrogate_ = 0;
    pending_ += c;
  }

  void append(std::string_view text) {
    if (!visible()) return;
    flush();
    high_surrogate_ = 0;
    out_ += text;
  }

  void append_char(char32_t c) {
    std::string text;
    base::append_utf8(text, c);
    append(text);
  }

  size_t control_word(std::string_view rtf, size_t i) {
    const size_t start = i;
    while (i < rtf.size() && i - start < 63 &&
           ((rtf[i] >= 'a' && rtf[i] <= 'z') || (rtf[i] >= 'A' && rtf[i] <= 'Z'))) {
      ++i;
    }
    const std::string_view word = rtf.substr(start, i - start);
    std::optional<int64_t> param;
    const size_t param_start = i;
    bool negative = false;
    if (i < rtf.size() && rtf[i] == '-') {
      negative = true;
      ++i;
    }
    int64_t value = 0;
    size_t digits = 0;
    while (i < rtf.size() && rtf[i] >= '0' && rtf[i] <= '9' && i - param_start < 12) {
      value = value * 10 + (rtf[i] - '0');
      ++digits;
      ++i;
    }
    if (digits > 0) param = negative ? -value : value;
    if (i < rtf.size() && rtf[i] == ' ') ++i;

    const bool first_in_group = after_brace_;
    const bool starred = star_;
    after_brace_ = false;
    star_ = false;
    if (word == "bin" && param && *param >= 0) {
      return i +
             static_cast<size_t>(std::min<int64_t>(*param, static_cast<int64_t>(rtf.size() - i)));
    }
    if (starred) {
      if (word == "htmltag") {
        state_.html_tag = true;
      } else {
        state_.skip = true;
      }
      return i;
    }
    if (first_in_group) {
      for (const std::string_view destination : kSkippedDestinations) {
        if (word == destination) {
          state_.skip = true;
          return i;
        }
      }
    }
    if (fallback_ > 0 && word != "u") {
      --fallback_;
      return i;
    }
    if (word == "uc") {
      state_.uc = (!param || *param < 0 || *param > 0xFFFFFFFFll)
                      ? 1
                      : static_cast<int>(std::min<int64_t>(*param, 16));
    } else if (word == "u") {
      if (param) {
        const int64_t n = *param < 0 ? *param + 65536 : *param;
        unicode(n);
      }
      fallback_ = state_.uc;
    } else if (word == "ansicpg") {
      flush();
      if (param && *param >= 0 && *param <= 0xFFFFFFFFll)
        code_page_ = static_cast<uint32_t>(*param);
    } else if (word == "htmlrtf") {
      state_.html_rtf = !param || *param != 0;
    } else if (word == "par" || word == "line") {
      append(text_mode_ ? "\n" : "\r\n");
    } else if (word == "tab") {
      append("\t");
    } else if (text_mode_ && (word == "cell" || word == "nestcell")) {
      append("\t");
    } else if (text_mode_ && (word == "row" || word == "nestrow")) {
      if (visible()) {
        flush();
        while (!out_.empty() && out_.back() == '\t') out_.pop_back();
        out_ += '\n';
      }
    } else if (word == "lquote") {
      append_char(0x2018);
    } else if (word == "rquote") {
      append_char(0x2019);
    } else if (word == "ldblquote") {
      append_char(0x201C);
    } else if (word == "rdblquote") {
      append_char(0x201D);
    } else if (word == "bullet") {
      append_char(0x2022);
    } else if (word == "endash") {
      append_char(0x2013);
    } else if (word == "emdash") {
      append_char(0x2014);
    }
    return i;
  }

  void unicode(int64_t n) {
    if (!visible()) return;
    if (n >= 0xD800 && n <= 0xDBFF) {
      flush();
      high_surrogate_ = static_cast<char32_t>(n);
      return;
    }
    if (n >= 0xDC00 && n <= 0xDFFF) {
      if (high_surrogate_ != 0) {
        const char32_t c =
            0x10000 + ((high_surrogate_ - 0xD800) << 10) + (static_cast<char32_t>(n) - 0xDC00);
        high_surrogate_ = 0;
        flush();
        base::append_utf8(out_, c);
      }
      return;
    }
    if (n < 0 || n > 0x10FFFF) return;
    append_char(static_cast<char32_t>(n));
  }

  size_t control_symbol(std::string_view rtf, size_t i) {
    const char symbol = rtf[i++];
    const bool first_in_group = after_brace_;
    after_brace_ = false;
    if (symbol == '*') {
      if (first_in_group) star_ = true;
      return i;
    }
    const bool counts_as_fallback =
        symbol == '\'' || symbol == '\\' || symbol == '{' || symbol == '}';
    if (fallback_ > 0 && counts_as_fallback) {
      --fallback_;
      if (symbol == '\'' && i + 1 < rtf.size() && is_hex(rtf[i]) && is_hex(rtf[i + 1])) i += 2;
      return i;
    }
    switch (symbol) {
      case '\'':
        if (i + 1 < rtf.size() && is_hex(rtf[i]) && is_hex(rtf[i + 1])) {
          add_byte(static_cast<char>(hex(rtf[i]) * 16 + hex(rtf[i + 1])));
          i += 2;
        }
        break;
      case '\\':
      case '{':
      case '}':
        add_byte(symbol);
        break;
      case '~':
        append_char(0x00A0);
        break;
      case '_':
        append_char(0x2011);
        break;
      case '\r':
      case '\n':
        append(text_mode_ ? "\n" : "\r\n");
        break;
      default:
        break;
    }
    return i;
  }

  static bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  static int hex(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

  bool text_mode_;
  std::vector<GroupState> stack_;
  GroupState state_;
  size_t depth_skip_ = 0;
  bool after_brace_ = false;
  bool star_ = false;
  int fallback_ = 0;
  uint32_t code_page_ = 1252;
  std::string pending_;
  char32_t high_surrogate_ = 0;
  std::string out_;
};

}  // namespace

std::string convert_rtf(std::string_view rtf, bool text_mode) {
  return RtfConverter(text_mode).run(rtf);
}

std::string rtf_to_text(std::string_view rtf) {
  return std::string(base::trim_end_white_space(convert_rtf(rtf, true)));
}

}  // namespace qm::formats
