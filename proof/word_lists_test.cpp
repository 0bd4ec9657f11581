#include "proof/word_lists.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"
#include "proof/testing/command_output.h"

namespace qm::proof {
namespace {

std::filesystem::path data_file(std::string_view name) {
  return std::filesystem::path(QM_SOURCE_DIR) / "proof" / "data" / name;
}

TEST(WordLists, CompiledInBytesAreTheDataFiles) {
  EXPECT_EQ(main_word_list(), base::testing::file_text(data_file("main-words.txt")));
  EXPECT_EQ(proper_name_list(), base::testing::file_text(data_file("proper-names.txt")));
  EXPECT_EQ(frequency_list(), base::testing::file_text(data_file("frequency.txt")));
}

// The checked-in lists are what the script makes from Debian's word-list packages, so
// they can be made again and nobody edited them by hand.
TEST(WordLists, AreWhatTheScriptMakesFromThePackages) {
  const bool sources = std::filesystem::is_directory("/usr/share/dict/scowl") &&
                       std::filesystem::exists("/usr/share/games/fortunes/fortunes") &&
                       std::filesystem::exists("/usr/share/games/fortunes/cookie");
  if (!base::testing::python_ready() ||
      !base::testing::oracle_ready(sources, "the scowl and fortunes packages")) {
    GTEST_SKIP() << "python3, scowl or fortunes missing";
  }
  const std::string command =
      "/usr/bin/python3 '" QM_SOURCE_DIR "/scripts/proof_word_lists.py' --check 2>&1";
  EXPECT_TRUE(testing::command_output(command).has_value())
      << "the lists in proof/data differ from what scripts/proof_word_lists.py makes";
}

}  // namespace
}  // namespace qm::proof
