#include "engine/state/clean_text.h"

#include "base/unicode.h"
#include "model/text_helpers.h"

namespace qm::engine {

std::string clean_text(std::string_view text, size_t limit) {
  const std::string kept = model::take_printable_chars(base::trim_white_space(text), limit);
  return std::string(base::trim_white_space(kept));
}

}  // namespace qm::engine
