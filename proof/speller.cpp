#include "proof/speller.h"

#include <mutex>

#include "base/unicode.h"
#include "base/utf8.h"
#include "proof/char_classes.h"
#include "proof/word_forms.h"

namespace qm::proof {

Speller new_speller() {
  return new_speller(shared_dictionary());
}

Speller new_speller(std::shared_ptr<const Dictionary> dictionary) {
  Speller speller;
  speller.dictionary = std::move(dictionary);
  return speller;
}

Speller open_speller(std::span<const std::string> custom_dictionary) {
  static const Speller prototype = new_speller();
  Speller speller = prototype;
  for (const std::string& word : custom_dictionary) add_custom_word(speller, word);
  return speller;
}

bool is_valid_custom_word(std::string_view word) {
  return !word.empty() && base::count_scalars(word) <= kMaxCustomWordChars &&
         !any_char(word, is_space);
}

bool add_custom_word(Speller& speller, std::string_view word) {
  const std::string normal = normalize_apostrophes(base::trim_white_space(word));
  if (!is_valid_custom_word(normal) || speller.custom_words.size() >= kMaxCustomWords) {
    return false;
  }
  speller.custom_words.insert(normal);
  return true;
}

bool in_custom_words(const Speller& speller, std::string_view word) {
  const auto& words = speller.custom_words;
  if (words.empty()) return false;
  if (words.contains(word)) return true;
  const CaseClass c = case_class(word);
  if (c != CaseClass::Capitalized && c != CaseClass::Upper) return false;
  const std::string lower = base::to_lower(word);
  if (words.contains(lower) || words.contains(capitalize(lower))) return true;
  if (c != CaseClass::Upper) return false;
  for (const std::string& custom : words) {
    if (base::to_lower(custom) == lower) return true;
  }
  return false;
}

}  // namespace qm::proof
