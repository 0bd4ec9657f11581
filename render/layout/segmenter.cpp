#include "render/layout/segmenter.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace qm::render::layout {

struct Segmenter::Iterators {
  std::unique_ptr<icu::BreakIterator> grapheme;
  std::unique_ptr<icu::BreakIterator> line;
};

Segmenter::Segmenter() : iterators_(std::make_unique<Iterators>()) {}
Segmenter::~Segmenter() = default;
Segmenter::Segmenter(Segmenter&&) noexcept = default;
Segmenter& Segmenter::operator=(Segmenter&&) noexcept = default;

namespace {

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Runs `visit(position, status)` over the iterator's boundaries after 0 in the UTF-8 text.
// Positions are byte offsets, as ICU gives native indexes of a UTF-8 UText.
template <class Visit>
bool for_each_boundary(std::unique_ptr<icu::BreakIterator>& iterator, bool line,
                       std::string_view text, Visit visit) {
  UErrorCode status = U_ZERO_ERROR;
  if (!iterator) {
    iterator.reset(
        line ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
             : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      iterator.reset();
      return false;
    }
  }
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) return false;
  iterator->setText(ut, status);
  if (U_SUCCESS(status)) {
    iterator->first();
    for (int32_t p = iterator->next(); p != icu::BreakIterator::DONE; p = iterator->next()) {
      visit(static_cast<uint64_t>(p), iterator->getRuleStatus());
    }
  }
  // The iterator keeps its own shallow clone of the UText, unread until the next setText.
  utext_close(ut);
  return U_SUCCESS(status);
}

}  // namespace

bool Segmenter::graphemes(std::string_view text, std::vector<uint64_t>& ends) {
  ends.clear();
  if (is_ascii(text)) return false;
  if (!for_each_boundary(iterators_->grapheme, false, text,
                         [&](uint64_t p, int32_t) { ends.push_back(p); })) {
    ends.clear();
    for (size_t i = 1; i <= text.size(); ++i) ends.push_back(i);
  }
  return true;
}

void Segmenter::line_breaks(std::string_view text, std::vector<LineBreak>& breaks) {
  breaks.clear();
  for_each_boundary(iterators_->line, true, text, [&](uint64_t p, int32_t status) {
    breaks.push_back({p, status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT});
  });
}

}  // namespace qm::render::layout
