#pragma once

// Grapheme clusters (UAX #29) and line-break opportunities (UAX #14) of UTF-8 text, by ICU.
// One segmenter serves many texts; its iterators are made on first use. Not thread-safe.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qm::render::layout {

struct LineBreak {
  uint64_t position = 0;  // byte offset of the break
  bool required = false;  // a hard break (after a line feed and the like)
};

class Segmenter {
 public:
  Segmenter();
  ~Segmenter();
  Segmenter(Segmenter&&) noexcept;
  Segmenter& operator=(Segmenter&&) noexcept;

  // The byte offsets where grapheme clusters end, ascending; the last is text.size().
  // Returns false and leaves `ends` empty for plain ASCII text, where every character is a
  // cluster of its own except CR LF, so that callers can skip the list.
  bool graphemes(std::string_view text, std::vector<uint64_t>& ends);
  // Every break opportunity after the start of the text, in order (the end of the text
  // included).
  void line_breaks(std::string_view text, std::vector<LineBreak>& breaks);

 private:
  struct Iterators;
  std::unique_ptr<Iterators> iterators_;
};

}  // namespace qm::render::layout
