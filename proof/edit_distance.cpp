#include "proof/edit_distance.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace qm::proof {

namespace {

constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

uint32_t add(uint32_t a, uint32_t b) {
  return a > kMax - b ? kMax : a + b;
}

uint32_t unit_deletion(Chars, size_t) {
  return 1;
}
uint32_t unit_substitution(char32_t, char32_t) {
  return 1;
}

bool doubled_at(Chars chars, size_t i) {
  return (i > 0 && chars[i] == chars[i - 1]) || (i + 1 < chars.size() && chars[i] == chars[i + 1]);
}

uint32_t deletion_cost(Chars word, size_t j) {
  return doubled_at(word, j) ? 5 : 10;
}
uint32_t insertion_cost(Chars candidate, size_t k) {
  return doubled_at(candidate, k) ? 5 : 9;
}

bool is_vowel(char32_t c) {
  return c == U'a' || c == U'e' || c == U'i' || c == U'o' || c == U'u' || c == U'y';
}

uint32_t substitution_cost(char32_t from, char32_t to) {
  if (keys_adjacent(from, to)) return 6;
  if (is_vowel(from) && is_vowel(to)) return 8;
  return 10;
}

struct Key {
  int row = -1;
  int column = -1;
};

Key key_of(char32_t c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  if (c < U'a' || c > U'z') return {};
  for (int row = 0; row < 3; ++row) {
    const size_t column = kRows[row].find(static_cast<char>(c));
    if (column != std::string_view::npos) return {row, static_cast<int>(column)};
  }
  return {};
}

}  // namespace

const EditCosts kUnitCosts = {unit_deletion, unit_deletion, unit_substitution, 1};
const EditCosts kTypingCosts = {deletion_cost, insertion_cost, substitution_cost, 5};

bool keys_adjacent(char32_t a, char32_t b) {
  Key upper = key_of(a);
  Key lower = key_of(b);
  if (upper.row < 0 || lower.row < 0) return false;
  if (upper.row == lower.row) return std::abs(upper.column - lower.column) == 1;
  if (upper.row > lower.row) std::swap(upper, lower);
  if (lower.row - upper.row != 1) return false;
  return upper.column == lower.column || upper.column == lower.column + 1;
}

uint32_t weighted_osa_distance(Chars word, Chars candidate, const EditCosts& costs) {
  const size_t m = word.size();
  const size_t n = candidate.size();
  // Three rows: two back (for transpositions), the previous and the current.
  std::vector<uint32_t> rows(3 * (n + 1));
  uint32_t* before = rows.data();
  uint32_t* previous = before + (n + 1);
  uint32_t* current = previous + (n + 1);
  previous[0] = 0;
  for (size_t k = 0; k < n; ++k) previous[k + 1] = add(previous[k], costs.insertion(candidate, k));
  for (size_t j = 0; j < m; ++j) {
    const uint32_t deletion = costs.deletion(word, j);
    current[0] = add(previous[0], deletion);
    for (size_t k = 0; k < n; ++k) {
      uint32_t best =
          std::min(add(previous[k + 1], deletion), add(current[k], costs.insertion(candidate, k)));
      const uint32_t diagonal = word[j] == candidate[k]
                                    ? previous[k]
                                    : add(previous[k], costs.substitution(word[j], candidate[k]));
      best = std::min(best, diagonal);
      if (j >= 1 && k >= 1 && word[j] == candidate[k - 1] && word[j - 1] == candidate[k] &&
          word[j] != candidate[k]) {
        best = std::min(best, add(before[k - 1], costs.transposition));
      }
      current[k + 1] = best;
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[n];
}

}  // namespace qm::proof
