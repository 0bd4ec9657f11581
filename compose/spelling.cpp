#include "compose/spelling.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "compose/find_replace.h"
#include "compose/range_text.h"
#include "compose/selection.h"
#include "compose/signature.h"
#include "compose/typing.h"
#include "compose/undo.h"

namespace qm::compose {
namespace {

bool is_monospace_family(const std::optional<std::string>& family) {
  static constexpr std::string_view kFamilies[] = {
      "courier", "consolas", "monospace", "courier new", "cascadia code", "liberation mono"};
  return family && std::any_of(std::begin(kFamilies), std::end(kFamilies), [&](std::string_view f) {
           return base::equals_ignore_ascii_case(*family, f);
         });
}

bool is_left_out(const RunStyle& style) {
  return style.link.has_value() || style.style.monospace.value_or(false) ||
         is_monospace_family(style.style.font_family);
}

bool contains_ignoring_case(const std::vector<std::string>& words, std::string_view word) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return base::equals_ignore_ascii_case(w, word); });
}

std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) base::append_utf8(out, c);
  return out;
}

// The finding at the position (the start of the selection when none is given).
std::optional<size_t> finding_at(const ComposeWindow& window,
                                 const std::optional<DocPosition>& position) {
  const DocPosition at = position.value_or(ordered(window.selection).start);
  const auto& findings = window.spelling_findings;
  for (size_t i = 0; i < findings.size(); ++i) {
    const auto& f = findings[i];
    if (f.start.path == at.path && f.start.offset <= at.offset && at.offset <= f.end.offset) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

bool check_body_spelling(ComposeWindow& window, bool force, const SpellChecker& checker) {
  if (!force && window.spelling_checked && window.spelling_checked_at == window.edit_count) {
    return false;
  }
  const std::optional<uint64_t> stop =
      window.proof_original ? std::nullopt : quoted_original_start(window);
  std::vector<SpellingFinding> findings;
  for (const BlockPath& path : collect_leaf_paths(window.body.blocks)) {
    if (stop && path.front() >= *stop) break;
    const auto leaf = block_at_path(window.body.blocks, path);
    if (!leaf || (leaf->kind != LeafKind::Paragraph && leaf->kind != LeafKind::Heading)) continue;
    const std::u32string chars = search_text_of_atoms(leaf->atoms);
    for (SpellingIssue& issue : checker(utf8_of(chars))) {
      if (issue.start >= issue.end || issue.end > leaf->atoms.size()) continue;
      const bool left_out =
          std::any_of(leaf->atoms.begin() + static_cast<std::ptrdiff_t>(issue.start),
                      leaf->atoms.begin() + static_cast<std::ptrdiff_t>(issue.end),
                      [&](const LeafAtom& a) { return is_left_out(atom_style(*leaf, a)); });
      if (left_out) continue;
      std::string word =
          utf8_of(std::u32string_view(chars).substr(issue.start, issue.end - issue.start));
      if (contains_ignoring_case(window.ignored_words, word)) continue;
      const DocPosition start{path, issue.start};
      const bool ignored = std::any_of(
          window.ignored_once.begin(), window.ignored_once.end(),
          [&](const IgnoredOccurrence& o) { return o.position == start && o.word == word; });
      if (ignored) continue;
      findings.push_back({start,
                          {path, issue.end},
                          std::move(word),
                          issue.kind.empty() ? "spelling" : std::move(issue.kind),
                          std::move(issue.suggestions)});
      if (findings.size() >= kMaxSpellingFindings) break;
    }
    if (findings.size() >= kMaxSpellingFindings) break;
  }
  window.spelling_findings = std::move(findings);
  window.spelling_checked = true;
  window.spelling_checked_at = window.edit_count;
  return true;
}

uint64_t ignore_spelling_issue(ComposeWindow& window, const std::optional<std::string>& word,
                               bool all, const std::optional<DocPosition>& position) {
  const auto found = finding_at(window, position);
  if ((word && word->empty()) || (!word && !found)) return 0;
  const std::string w = word ? *word : window.spelling_findings[*found].word;
  auto& findings = window.spelling_findings;
  const size_t before = findings.size();
  if (all) {
    if (!contains_ignoring_case(window.ignored_words, w) &&
        window.ignored_words.size() < kMaxIgnored) {
      window.ignored_words.push_back(w);
    }
    std::erase_if(findings, [&](const SpellingFinding& f) {
      return base::equals_ignore_ascii_case(f.word, w);
    });
    return before - findings.size();
  }
  if (!found || findings[*found].word != w) return 0;
  const DocPosition start = findings[*found].start;
  if (window.ignored_once.size() < kMaxIgnored) window.ignored_once.push_back({start, w});
  std::erase_if(findings, [&](const SpellingFinding& f) { return f.start == start; });
  return before - findings.size();
}

uint64_t correct_spelling_issue(ComposeWindow& window, std::string_view replacement,
                                const std::optional<DocPosition>& position, bool all) {
  normalize_after_edit(window);
  const auto found = finding_at(window, position);
  if (!found) return 0;
  const SpellingFinding finding = window.spelling_findings[*found];
  std::vector<SpellingFinding> targets;
  for (const auto& f : window.spelling_findings) {
    const bool chosen = all ? base::equals_ignore_ascii_case(f.word, finding.word)
                            : &f == &window.spelling_findings[*found];
    if (chosen && range_text(window.body.blocks, f.start, f.end) == f.word) targets.push_back(f);
  }
  if (targets.empty()) return 0;
  std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
    return compare_positions(a.start, b.start) > 0;
  });
  const std::string correction = prepare_replacement(replacement);
  push_undo_snapshot(window);
  for (const auto& target : targets) {
    window.selection = {target.start, target.end};
    window.pending_style.reset();
    insert_text(window, correction);
  }
  std::erase_if(window.spelling_findings, [&](const SpellingFinding& f) {
    return std::any_of(targets.begin(), targets.end(),
                       [&](const SpellingFinding& t) { return t.start == f.start; });
  });
  return targets.size();
}

}  // namespace qm::compose
