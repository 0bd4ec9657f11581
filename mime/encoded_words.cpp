#include "mime/encoded_words.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/ascii.h"
#include "base/base64.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/charset.h"
#include "mime/transfer_encoding.h"

namespace qm::mime {
namespace {

// A forward search whose answer is reused by later searches that start at or after the
// point where it started and no later than what it found, so that a header full of "=?"
// is scanned once.
class CachedSearch {
 public:
  explicit CachedSearch(std::string_view text, std::string_view needle, bool any_of)
      : text_(text), needle_(needle), any_of_(any_of) {}
  size_t find(size_t start) {
    if (valid_ && start >= from_ && start <= found_) return found_;
    found_ = any_of_ ? text_.find_first_of(needle_, start) : text_.find(needle_, start);
    from_ = start;
    valid_ = true;
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view needle_;
  bool any_of_;
  bool valid_ = false;
  size_t from_ = 0;
  size_t found_ = 0;
};

struct Word {
  std::string charset;  // normalised
  bool b = false;
  size_t text_begin = 0;
  size_t text_end = 0;
  size_t end = 0;  // just after "?="
};

bool charset_char_ok(char c) {
  return c >= '!' && c <= '~' && c != '"' && c != '(' && c != ')' && c != '=';
}

bool all_white(std::string_view s) {
  return base::trim_white_space(s).empty();
}

bool q_plain(unsigned char c) {
  return base::is_ascii_alnum(c) || c == '!' || c == '*' || c == '+' || c == '-' || c == '/';
}
size_t q_width(unsigned char c) {
  return (q_plain(c) || c == ' ') ? 1 : 3;
}
size_t q_length(std::string_view bytes) {
  size_t n = 0;
  for (unsigned char c : bytes) n += q_width(c);
  return n;
}
size_t b_length(size_t n) {
  return (n + 2) / 3 * 4;
}

bool needs_encoding(std::string_view word) {
  for (unsigned char c : word) {
    if (c < 0x20 || c > 0x7E) return true;
  }
  return word.find("=?") != std::string_view::npos || word.find("?=") != std::string_view::npos ||
         word.size() > kMaxUnfoldableWord;
}

}  // namespace

std::string decode_q_encoding(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '_') {
      out += ' ';
    } else if (c == '=' && i + 2 < in.size() && base::is_ascii_hex_digit(in[i + 1]) &&
               base::is_ascii_hex_digit(in[i + 2])) {
      out += static_cast<char>(base::hex_digit_value(in[i + 1]) * 16 +
                               base::hex_digit_value(in[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string decode_header_text(std::string_view text) {
  size_t p = text.find("=?");
  if (p == std::string_view::npos) return std::string(text);

  CachedSearch find_end(text, "?=", false);
  CachedSearch find_line_break(text, "\r\n", true);
  CachedSearch find_blank(text, " \t", true);

  const auto recognise = [&](size_t at) -> std::optional<Word> {
    const size_t cs = at + 2;
    size_t q = cs;
    const size_t limit = std::min(text.size(), cs + 65);
    while (q < limit && text[q] != '?') {
      if (!charset_char_ok(text[q])) return std::nullopt;
      ++q;
    }
    if (q >= limit || q == cs) return std::nullopt;
    if (q + 2 >= text.size() || text[q + 2] != '?') return std::nullopt;
    const char enc = text[q + 1];
    Word w;
    if (enc == 'B' || enc == 'b') {
      w.b = true;
    } else if (enc != 'Q' && enc != 'q') {
      return std::nullopt;
    }
    w.text_begin = q + 3;
    const size_t close = find_end.find(w.text_begin);
    if (close == std::string_view::npos) return std::nullopt;
    w.text_end = close;
    if (find_line_break.find(w.text_begin) < close) return std::nullopt;
    if (!w.b && find_blank.find(w.text_begin) < close) return std::nullopt;
    w.end = close + 2;
    w.charset = normalize_charset_label(text.substr(cs, q - cs));
    return w;
  };

  std::string out;
  out.reserve(text.size());
  bool has_run = false;
  std::string run_charset;
  std::string run_bytes;
  const auto flush = [&] {
    if (!has_run) return;
    out += decode_charset(run_bytes, run_charset);
    run_bytes.clear();
    has_run = false;
  };
  size_t last_end = 0;
  while (p != std::string_view::npos) {
    std::optional<Word> w = recognise(p);
    if (!w) {
      p = text.find("=?", p + 1);
      continue;
    }
    const std::string_view gap = text.substr(last_end, p - last_end);
    if (!(has_run && all_white(gap))) {
      flush();
      out += gap;
    }
    const std::string_view encoded = text.substr(w->text_begin, w->text_end - w->text_begin);
    std::string bytes = w->b ? decode_base64(encoded) : decode_q_encoding(encoded);
    // A stateful charset's bytes are converted word by word: each word ends in its initial
    // state, and joining two would put shift sequences back to back.
    if (has_run && run_charset == w->charset && !is_stateful_charset(w->charset)) {
      run_bytes += bytes;
    } else {
      flush();
      has_run = true;
      run_charset = std::move(w->charset);
      run_bytes = std::move(bytes);
    }
    last_end = w->end;
    p = text.find("=?", last_end);
  }
  flush();
  out += text.substr(last_end);
  return out;
}

std::string make_encoded_word(std::string_view bytes, WordEncoding encoding) {
  if (encoding == WordEncoding::B) return "=?UTF-8?B?" + base::base64_encode(bytes) + "?=";
  std::string out = "=?UTF-8?Q?";
  for (unsigned char c : bytes) {
    if (c == ' ') {
      out += '_';
    } else if (q_plain(c)) {
      out += static_cast<char>(c);
    } else {
      out += '=';
      out += base::kUpperHexDigits[c >> 4];
      out += base::kUpperHexDigits[c & 15];
    }
  }
  out += "?=";
  return out;
}

std::string encode_as_encoded_words(std::string_view text, size_t max_len) {
  const size_t effective = std::clamp<size_t>(max_len, 16, 75);
  const size_t limit = effective - 12;
  const bool use_b = b_length(text.size()) < q_length(text);
  const WordEncoding enc = use_b ? WordEncoding::B : WordEncoding::Q;
  std::string out;
  std::string current;
  size_t current_q = 0;
  bool any = false;
  const auto finish = [&] {
    if (any) out += ' ';
    out += make_encoded_word(current, enc);
    any = true;
    current.clear();
    current_q = 0;
  };
  for (size_t i = 0; i < text.size();) {
    const size_t n = base::utf8_length_at(text, i);
    const std::string_view ch = text.substr(i, n);
    const size_t grown = use_b ? b_length(current.size() + n) : current_q + q_length(ch);
    if (grown > limit && !current.empty()) finish();
    current += ch;
    current_q += q_length(ch);
    i += n;
  }
  if (!current.empty() || !any) finish();
  return out;
}

std::string encode_header_text(std::string_view text) {
  bool plain =
      text.find("=?") == std::string_view::npos && text.find("?=") == std::string_view::npos;
  size_t longest = 0, run = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c > 0x7E) plain = false;
    run = c == ' ' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  if (plain && longest <= kMaxUnfoldableWord) return std::string(text);

  std::vector<std::string_view> words;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      words.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<bool> must(words.size());
  for (size_t i = 0; i < words.size(); ++i) must[i] = !words[i].empty() && needs_encoding(words[i]);
  // An empty word (a run of spaces) joins the encoding when both neighbours are encoded.
  std::vector<bool> before(words.size()), after(words.size());
  bool last = false;
  for (size_t i = 0; i < words.size(); ++i) {
    before[i] = last;
    if (!words[i].empty()) last = must[i];
  }
  last = false;
  for (size_t i = words.size(); i-- > 0;) {
    after[i] = last;
    if (!words[i].empty()) last = must[i];
  }
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) must[i] = before[i] && after[i];
  }
  std::vector<std::string> pieces;
  std::string run_text;
  bool in_run = false;
  for (size_t i = 0; i < words.size(); ++i) {
    if (must[i]) {
      if (in_run) run_text += ' ';
      run_text += words[i];
      in_run = true;
      continue;
    }
    if (in_run) {
      pieces.push_back(encode_as_encoded_words(run_text, 75));
      run_text.clear();
      in_run = false;
    }
    pieces.emplace_back(words[i]);
  }
  if (in_run) pieces.push_back(encode_as_encoded_words(run_text, 75));
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ' ';
    out += pieces[i];
  }
  return out;
}

}  // namespace qm::mime
