// Acceptance beside hunspell's en_US dictionary over English prose from Debian's
// documentation: the words that only one of the two accepts are listed in the test's
// output, and the test fails when either list grows past the counts recorded here.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"
#include "proof/speller.h"
#include "proof/testing/command_output.h"
#include "proof/tokens.h"
#include "proof/word_check.h"

namespace qm::proof {
namespace {

// Counts at the time the lists were made; lower them when the checker gets closer.
constexpr size_t kOnlyOursAccepts = 7;
constexpr size_t kOnlyHunspellAccepts = 11;

namespace fs = std::filesystem;
using testing::command_output;

bool hunspell_available() {
  return access("/usr/bin/hunspell", X_OK) == 0 && fs::exists("/usr/share/hunspell/en_US.dic");
}

std::string quoted(const fs::path& path) {
  return "'" + path.native() + "'";
}

// Licence texts (base-files), and the notices and read-me files of the word-list packages.
std::vector<fs::path> corpus_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator("/usr/share/common-licenses")) {
    if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
  }
  for (const char* package : {"scowl", "hunspell", "hunspell-en-us", "fortunes-min"}) {
    files.push_back(fs::path("/usr/share/doc") / package / "copyright");
  }
  files.push_back("/usr/share/doc/scowl/README.gz");
  files.push_back("/usr/share/doc/fortunes-min/Notes.gz");
  std::sort(files.begin(), files.end());
  return files;
}

// Plain words: ASCII letters with at most one inner apostrophe, and not all capitals (the
// checker skips those by default, hunspell does not).
bool comparable(std::string_view word) {
  size_t apostrophes = 0;
  for (const char c : word) {
    if (c == '\'') {
      ++apostrophes;
    } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      return false;
    }
  }
  if (apostrophes > 1 || word.front() == '\'' || word.back() == '\'') return false;
  return word.size() < 2 || !std::all_of(word.begin(), word.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || c == '\'';
         });
}

std::set<std::string> hunspell_rejects(const std::set<std::string>& words) {
  base::testing::ScratchFolder scratch;
  std::string list;
  for (const std::string& word : words) list += word + "\n";
  base::testing::put_file(scratch / "words.txt", list);
  const auto out =
      command_output("/usr/bin/hunspell -d en_US -l < " + quoted(scratch / "words.txt"));
  EXPECT_TRUE(out.has_value());
  std::set<std::string> rejected;
  size_t start = 0;
  for (size_t lf; out && (lf = out->find('\n', start)) != std::string::npos; start = lf + 1) {
    rejected.insert(out->substr(start, lf - start));
  }
  return rejected;
}

void list(std::string_view title, const std::vector<std::string>& words) {
  std::cout << title << " (" << words.size() << "):";
  for (const std::string& word : words) std::cout << ' ' << word;
  std::cout << '\n';
}

TEST(HunspellAgreement, AcceptanceOverDocumentationText) {
  if (!base::testing::oracle_ready(hunspell_available(), "hunspell with hunspell-en-us")) {
    GTEST_SKIP() << "hunspell or its en_US dictionary is missing";
  }
  std::set<std::string> words;
  for (const fs::path& file : corpus_files()) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const std::optional<std::string> text = file.extension() == ".gz"
                                                ? command_output("gzip -dc " + quoted(file))
                                                : base::testing::file_text(file);
    ASSERT_TRUE(text.has_value()) << file;
    for (const Token& token : word_tokens(*text)) {
      if (comparable(token.text)) words.emplace(token.text);
    }
  }
  ASSERT_GT(words.size(), 3000u);
  const Speller speller = new_speller();
  const std::set<std::string> rejected_by_hunspell = hunspell_rejects(words);
  std::vector<std::string> only_ours;
  std::vector<std::string> only_hunspell;
  for (const std::string& word : words) {
    const bool ours = check_token(speller, word);
    const bool theirs = !rejected_by_hunspell.contains(word);
    if (ours && !theirs) only_ours.push_back(word);
    if (theirs && !ours) only_hunspell.push_back(word);
  }
  std::cout << words.size() << " distinct words compared\n";
  list("accepted only by us", only_ours);
  list("accepted only by hunspell", only_hunspell);
  EXPECT_LE(only_ours.size(), kOnlyOursAccepts);
  EXPECT_LE(only_hunspell.size(), kOnlyHunspellAccepts);
}

}  // namespace
}  // namespace qm::proof
