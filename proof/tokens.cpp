#include "proof/tokens.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>
#include <stdexcept>

#include "proof/address.h"
#include "proof/char_classes.h"

namespace qm::proof {

namespace {

bool is_opening(char32_t c) {
  switch (c) {
    case U'(':
    case U'[':
    case U'<':
    case U'"':
    case U'\'':
    case U'{':
    case 0x2018:
    case 0x201C:
      return true;
    default:
      return false;
  }
}

bool is_closing(char32_t c) {
  switch (c) {
    case U')':
    case U']':
    case U'>':
    case U'"':
    case U'\'':
    case U'}':
    case U'.':
    case U',':
    case U';':
    case U':':
    case U'!':
    case U'?':
    case 0x2019:
    case 0x201D:
      return true;
    default:
      return false;
  }
}

std::string_view trim_brackets(std::string_view chunk) {
  size_t start = 0;
  while (start < chunk.size()) {
    size_t next = start;
    if (!is_opening(next_char(chunk, next))) break;
    start = next;
  }
  size_t end = chunk.size();
  while (end > start) {
    const size_t previous = previous_char_start(chunk, end);
    size_t pos = previous;
    const char32_t c = next_char(chunk, pos);
    if (pos != end || !is_closing(c)) break;
    end = previous;
  }
  return chunk.substr(start, end - start);
}

struct BreakIteratorDeleter {
  void operator()(icu::BreakIterator* iterator) const { delete iterator; }
};

// One word-break iterator per thread: making one costs far more than cutting a chunk.
icu::BreakIterator& word_iterator() {
  thread_local std::unique_ptr<icu::BreakIterator, BreakIteratorDeleter> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator, BreakIteratorDeleter> made(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !made) throw std::runtime_error("ICU word breaking unavailable");
    return made;
  }();
  return *iterator;
}

bool holds_letter_or_digit(std::string_view segment) {
  return any_char(segment, [](char32_t c) { return is_letter(c) || is_digit(c); });
}

// The word boundaries of the whole text, handed out chunk by chunk in text order. Unicode's
// rules look across white space only to attach marks and joiners to it, which moves no
// boundary inside the chunk that follows, so these are the boundaries of each chunk alone
// (a test compares the two); one pass spares setting the iterator up for every chunk.
class WordBreaks {
 public:
  explicit WordBreaks(std::string_view text) : text_(text), iterator_(word_iterator()) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&utext_, text.data(), static_cast<int64_t>(text.size()), &status);
    iterator_.setText(&utext_, status);
    if (U_FAILURE(status)) {
      utext_close(&utext_);
      throw std::runtime_error("ICU word breaking failed");
    }
  }
  WordBreaks(const WordBreaks&) = delete;
  WordBreaks& operator=(const WordBreaks&) = delete;
  ~WordBreaks() { utext_close(&utext_); }

  // Appends the segments of the chunk [start, end) that hold a letter or digit.
  void cut(size_t start, size_t end, std::vector<Token>& tokens) {
    if (next_ != icu::BreakIterator::DONE && static_cast<size_t>(next_) <= start) {
      next_ = iterator_.following(static_cast<int32_t>(start));
    }
    size_t from = start;
    while (next_ != icu::BreakIterator::DONE && static_cast<size_t>(next_) < end) {
      add(from, static_cast<size_t>(next_), tokens);
      from = static_cast<size_t>(next_);
      next_ = iterator_.next();
    }
    add(from, end, tokens);
  }

 private:
  void add(size_t start, size_t end, std::vector<Token>& tokens) const {
    const std::string_view segment = text_.substr(start, end - start);
    if (holds_letter_or_digit(segment)) tokens.push_back({start, end, segment});
  }

  std::string_view text_;
  icu::BreakIterator& iterator_;
  UText utext_ = UTEXT_INITIALIZER;
  int32_t next_ = 0;  // the first boundary not yet handed out
};

}  // namespace

std::vector<Token> word_tokens(std::string_view text) {
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 6);  // about one word in six bytes of prose
  if (text.size() > static_cast<size_t>(INT32_MAX)) {
    throw std::length_error("text too long to cut into words");
  }
  WordBreaks breaks(text);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    if (is_space(next_char(text, next))) {
      pos = next;
      continue;
    }
    const size_t chunk_start = pos;
    while (pos < text.size()) {
      next = pos;
      if (is_space(next_char(text, next))) break;
      pos = next;
    }
    const size_t chunk_end = pos;
    const std::string_view chunk = text.substr(chunk_start, chunk_end - chunk_start);
    const std::string_view trimmed = trim_brackets(chunk);
    if (!trimmed.empty() && looks_like_address(trimmed)) {
      const size_t start = chunk_start + static_cast<size_t>(trimmed.data() - chunk.data());
      tokens.push_back({start, start + trimmed.size(), text.substr(start, trimmed.size())});
    } else {
      breaks.cut(chunk_start, chunk_end, tokens);
    }
  }
  return tokens;
}

}  // namespace qm::proof
