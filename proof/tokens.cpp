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

void cut_chunk(std::string_view text, size_t chunk_start, size_t chunk_end,
               std::vector<Token>& tokens) {
  const std::string_view chunk = text.substr(chunk_start, chunk_end - chunk_start);
  icu::BreakIterator& iterator = word_iterator();
  UErrorCode status = U_ZERO_ERROR;
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, chunk.data(), static_cast<int64_t>(chunk.size()), &status);
  iterator.setText(&utext, status);
  if (U_FAILURE(status)) {
    utext_close(&utext);
    throw std::runtime_error("ICU word breaking failed");
  }
  int32_t start = iterator.first();
  for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE;
       start = end, end = iterator.next()) {
    const auto a = static_cast<size_t>(start);
    const auto b = static_cast<size_t>(end);
    const std::string_view segment = chunk.substr(a, b - a);
    if (holds_letter_or_digit(segment)) {
      tokens.push_back({chunk_start + a, chunk_start + b, segment});
    }
  }
  // The iterator keeps a pointer to the text; point it at nothing before the chunk goes.
  utext_close(&utext);
}

}  // namespace

std::vector<Token> word_tokens(std::string_view text) {
  std::vector<Token> tokens;
  if (text.size() > static_cast<size_t>(INT32_MAX)) {
    throw std::length_error("text too long to cut into words");
  }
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
      cut_chunk(text, chunk_start, chunk_end, tokens);
    }
  }
  return tokens;
}

}  // namespace qm::proof
