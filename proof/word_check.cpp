#include "proof/word_check.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/unicode.h"
#include "base/utf8.h"
#include "proof/address.h"
#include "proof/char_classes.h"

namespace qm::proof {

namespace {

constexpr std::array<std::string_view, 68> kContractions = {
    "ain't",    "aren't",    "can't",   "couldn't", "daren't",  "didn't",    "doesn't",  "don't",
    "hadn't",   "hasn't",    "haven't", "isn't",    "mightn't", "mustn't",   "needn't",  "oughtn't",
    "shan't",   "shouldn't", "wasn't",  "weren't",  "won't",    "wouldn't",  "i'm",      "i've",
    "i'll",     "i'd",       "you're",  "you've",   "you'll",   "you'd",     "he'll",    "he'd",
    "she'll",   "she'd",     "it'll",   "it'd",     "we're",    "we've",     "we'll",    "we'd",
    "they're",  "they've",   "they'll", "they'd",   "who're",   "who've",    "who'll",   "who'd",
    "what're",  "what've",   "what'll", "what'd",   "that'll",  "that'd",    "there'll", "there'd",
    "there're", "where'd",   "how'd",   "could've", "would've", "should've", "might've", "must've",
    "let's",    "y'all",     "ma'am",   "o'clock"};

constexpr std::string_view kLeftDoubleQuote = "\xE2\x80\x9C";   // U+201C
constexpr std::string_view kRightDoubleQuote = "\xE2\x80\x9D";  // U+201D

// The lower-case form, without allocating for short ASCII words.
std::string lower_form(std::string_view word) {
  return is_ascii(word) ? base::ascii_lower(word) : base::to_lower(word);
}

// The byte length of the double quotation mark (straight or curly) that `w` starts with,
// or 0; likewise for the one it ends with.
size_t leading_double_quote(std::string_view w) {
  if (w.starts_with('"')) return 1;
  return w.starts_with(kLeftDoubleQuote) || w.starts_with(kRightDoubleQuote) ? 3 : 0;
}
size_t trailing_double_quote(std::string_view w) {
  if (w.ends_with('"')) return 1;
  return w.ends_with(kLeftDoubleQuote) || w.ends_with(kRightDoubleQuote) ? 3 : 0;
}

std::string_view trim_double_quotes(std::string_view w) {
  while (const size_t n = leading_double_quote(w)) w.remove_prefix(n);
  while (const size_t n = trailing_double_quote(w)) w.remove_suffix(n);
  return w;
}

std::string_view trim_apostrophes(std::string_view w) {
  while (!w.empty() && w.front() == '\'') w.remove_prefix(1);
  while (!w.empty() && w.back() == '\'') w.remove_suffix(1);
  return w;
}

bool is_word_separator(std::string_view w, size_t pos, size_t& length) {
  const char c = w[pos];
  if (c == '-' || c == '.') {
    length = 1;
    return true;
  }
  // U+2010 hyphen and U+2011 non-breaking hyphen.
  if (w.substr(pos, 2) == "\xE2\x80" && pos + 2 < w.size() &&
      (w[pos + 2] == '\x90' || w[pos + 2] == '\x91')) {
    length = 3;
    return true;
  }
  return false;
}

bool is_ignored(const Speller& speller, std::string_view word) {
  return !speller.ignored_words.empty() && speller.ignored_words.contains(lower_form(word));
}

bool check_pieces(const Speller& speller, std::string_view w) {
  size_t start = 0;
  bool split = false;
  for (size_t pos = 0; pos < w.size();) {
    size_t length = 0;
    if (is_word_separator(w, pos, length)) {
      split = true;
      if (pos > start && !check_word(speller, w.substr(start, pos - start))) return false;
      pos += length;
      start = pos;
    } else {
      ++pos;
    }
  }
  if (!split) return check_word(speller, w);
  return start >= w.size() || check_word(speller, w.substr(start));
}

}  // namespace

bool check_token(const Speller& speller, std::string_view token) {
  std::string_view w = trim_double_quotes(base::trim_white_space(token));
  std::string normalized;
  if (has_typographic_apostrophe(w)) {
    normalized = normalize_apostrophes(w);
    w = normalized;
  }
  w = trim_apostrophes(w);
  if (!any_char(w, is_letter)) return true;
  // A character takes at least one byte, so only long texts need counting.
  if (w.size() > kMaxListWordChars && base::count_scalars(w) > kMaxListWordChars) return true;
  if (speller.ignore_internet && looks_like_address(w)) return true;
  if (speller.ignore_numbers && any_char(w, is_digit)) return true;
  if (is_ignored(speller, w)) return true;
  if (in_custom_words(speller, w)) return true;
  return check_pieces(speller, w);
}

bool check_word(const Speller& speller, std::string_view word) {
  if (word.empty()) return true;
  size_t letters = 0;
  for (size_t pos = 0; pos < word.size() && letters < 2;) {
    if (is_letter(next_char(word, pos))) ++letters;
  }
  const bool has_apostrophe = word.find('\'') != std::string_view::npos;
  if (letters < 2 && !has_apostrophe) return true;
  if (speller.ignore_numbers && any_char(word, is_digit)) return true;
  const CaseClass c = case_class(word);
  if (c == CaseClass::Upper && speller.ignore_uppercase) return true;
  if (is_ignored(speller, word)) return true;
  if (in_custom_words(speller, word)) return true;
  const Dictionary& dictionary = *speller.dictionary;
  switch (c) {
    case CaseClass::Capitalized:
    case CaseClass::Upper: {
      const std::string lower = lower_form(word);
      if (dictionary.main_words.contains(lower)) return true;
      if (dictionary.proper_names.contains(capitalize(lower))) return true;
      break;
    }
    case CaseClass::Lower:
      if (dictionary.main_words.contains(word)) return true;
      break;
    case CaseClass::Mixed:
      if (dictionary.proper_names.contains(word)) return true;
      break;
  }
  return has_apostrophe && check_contraction(speller, word, c);
}

bool check_contraction(const Speller& speller, std::string_view word, CaseClass case_class) {
  const std::string lower = lower_form(word);
  if (std::find(kContractions.begin(), kContractions.end(), lower) != kContractions.end()) {
    if (case_class == CaseClass::Mixed) return false;
    if (lower.starts_with("i'")) return word.front() == 'I';
    return true;
  }
  if (word.size() > 2 && (word.ends_with("'s") || word.ends_with("'S"))) {
    return check_word(speller, word.substr(0, word.size() - 2));
  }
  return false;
}

}  // namespace qm::proof
