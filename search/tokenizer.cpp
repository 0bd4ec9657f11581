#include "search/tokenizer.h"

#include <algorithm>

#include "base/utf8.h"
#include "search/fold.h"

namespace qm::search {

namespace {

bool is_ascii_word_byte(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

// The one walk behind both tokenizers: `emit(start, end)` is called with the word's
// folded text in `word` whenever a token ends; `word` is emptied afterwards.
template <class Emit>
void walk_words(std::string_view text, std::string& word, Emit&& emit) {
  word.clear();
  bool in_word = false;
  size_t start = 0;
  size_t count = 0;
  auto end_word = [&](size_t end) {
    if (!word.empty()) emit(start, end);
    word.clear();
    in_word = false;
  };
  for (size_t pos = 0; pos < text.size();) {
    const size_t offset = pos;
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (!is_ascii_word_byte(byte)) {
        ++pos;
        if (in_word) end_word(offset);
        continue;
      }
      if (!in_word) {
        in_word = true;
        start = offset;
        count = 0;
      }
      // A run of ASCII letters and digits is taken at once.
      size_t run_end = pos + 1;
      while (run_end < text.size() &&
             is_ascii_word_byte(static_cast<unsigned char>(text[run_end]))) {
        ++run_end;
      }
      const size_t take = std::min(run_end - pos, kMaxWordChars - count);
      for (size_t i = pos; i < pos + take; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        word += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      }
      count += take;
      pos = run_end;
      continue;
    }
    const char32_t c = base::decode_utf8(text, pos);
    const bool word_char = is_word_char(c) || (in_word && is_fold_mark(c));
    if (!word_char) {
      if (in_word) end_word(offset);
      continue;
    }
    if (is_cjk_char(c)) {
      if (in_word) end_word(offset);
      start = offset;
      fold_char(c, word);
      end_word(pos);
      continue;
    }
    if (!in_word) {
      in_word = true;
      start = offset;
      count = 0;
    }
    if (count < kMaxWordChars) {
      fold_char(c, word);
      ++count;
    }
  }
  if (in_word) end_word(text.size());
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::string word;
  walk_words(text, word, [&](size_t start, size_t end) {
    tokens.push_back(Token{word, start, end});
  });
  return tokens;
}

std::vector<std::string> token_texts(std::string_view text) {
  std::vector<std::string> texts;
  std::string word;
  walk_words(text, word, [&](size_t, size_t) { texts.push_back(word); });
  return texts;
}

void tokenize_into(std::string_view text, std::string& scratch, TokenSink& sink) {
  walk_words(text, scratch, [&](size_t, size_t) {
    if (sink.accepts()) sink.take(scratch);
  });
  scratch.clear();
}

}  // namespace qm::search
