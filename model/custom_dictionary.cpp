#include "model/custom_dictionary.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::model {

bool add_dictionary_word(std::vector<std::string>& words, std::string_view word) {
  const std::string_view trimmed = base::trim_white_space(word);
  if (trimmed.empty()) return false;
  if (base::count_scalars(trimmed) > kMaxDictionaryWordChars) return false;
  for (size_t pos = 0; pos < trimmed.size();) {
    const char32_t c = base::decode_utf8(trimmed, pos);
    if (base::is_white_space(c) || base::is_control(c)) return false;
  }
  if (std::any_of(words.begin(), words.end(),
                  [&](const std::string& w) { return base::equals_ignore_ascii_case(w, trimmed); }))
    return false;
  if (words.size() >= kMaxDictionaryWords) return false;
  words.emplace_back(trimmed);
  return true;
}

}  // namespace qm::model
