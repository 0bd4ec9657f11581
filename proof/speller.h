#pragma once

#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "proof/dictionary.h"

// The checker object of one check: the shared dictionary, the user's own words, an ignore
// list and the options. Copying one copies the word sets and shares the dictionary.
namespace qm::proof {

inline constexpr size_t kMaxCustomWords = 100000;
inline constexpr size_t kMaxCustomWordChars = 64;

struct Speller {
  std::shared_ptr<const Dictionary> dictionary;
  // Lower-case words accepted as they are.
  std::unordered_set<std::string, Dictionary::Hash, std::equal_to<>> ignored_words;
  // The user's words as added (trimmed, apostrophes normalised, case kept), in byte order.
  std::set<std::string, std::less<>> custom_words;
  bool ignore_uppercase = true;  // accept words written all in capitals
  bool ignore_numbers = true;    // accept words that hold a digit
  bool ignore_internet = true;   // accept addresses, host names, paths and file names
  bool flag_repeated = true;     // report a word written twice
  bool check_grammar = true;     // report sentence capitals and double spaces
};

// A speller over the shared dictionary (loading it on first use), with every option on.
Speller new_speller();

// A speller over the given dictionary, with every option on.
Speller new_speller(std::shared_ptr<const Dictionary> dictionary);

// The speller of one check: a copy of the process-wide default speller (made once) holding
// the user's dictionary words, added in order; words that add_custom_word refuses are
// skipped.
Speller open_speller(std::span<const std::string> custom_dictionary);

// Not empty, at most kMaxCustomWordChars characters and no white space.
bool is_valid_custom_word(std::string_view word);

// Adds the word, trimmed and with its apostrophes normalised, keeping its letter case.
// True when it was accepted (also when it was there already); false for an invalid word or
// when the speller already holds kMaxCustomWords words, and the speller is then unchanged.
bool add_custom_word(Speller& speller, std::string_view word);

// Whether a trimmed, normalised word counts as one of the user's words: held exactly; or,
// for a capitalised or all-capitals word, held in lower case or capitalised; or, for an
// all-capitals word, equal to a custom word's lower-case form.
bool in_custom_words(const Speller& speller, std::string_view word);

}  // namespace qm::proof
