#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace qm::proof {

inline constexpr size_t kMaxListWordChars = 64;

// One parsed word list: spans into a text that the set does not own and that must outlive
// it. The spans are in byte order of their words (a prefix first), no two words are equal,
// no word is empty, longer than kMaxListWordChars characters or padded with white space.
// A hash table over the spans answers `contains`, the checker's hot path, with about one
// comparison; parse_word_list and remove_words keep it up to date.
struct WordSet {
  struct Span {
    uint32_t start;
    uint32_t end;
  };
  std::string_view text;
  std::vector<Span> spans;
  std::vector<uint32_t> slots;  // open addressing: span index + 1, 0 for an empty slot

  size_t size() const { return spans.size(); }
  std::string_view word(size_t i) const {
    return text.substr(spans[i].start, spans[i].end - spans[i].start);
  }
  // Whether the set holds a word byte for byte equal to `word` (no folding or trimming).
  bool contains(std::string_view word) const;
};

// Calls visit(line) for each line of a list of one word a line (LF or CR LF, the last line
// also without LF), trimmed of white space, that is neither blank nor a "#" comment.
void for_each_list_line(std::string_view text, const std::function<void(std::string_view)>& visit);

// The words of a list of one word a line (LF or CR LF). Each line is trimmed of white space;
// blank lines, lines starting with "#" and words over the length limit are skipped; a word
// listed twice is kept once.
WordSet parse_word_list(std::string_view text);

// Rebuilds the hash table after the spans changed.
void index_words(WordSet& set);

// Removes the listed words the set holds; the others are ignored. The text is untouched.
void remove_words(WordSet& set, std::span<const std::string_view> words);

}  // namespace qm::proof
