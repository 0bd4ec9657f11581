#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace qm::html {

// Append-only storage for the few texts of a parse that cannot be borrowed from the input
// (decoded, lower-cased). A stored text never moves: its view stays valid as long as the
// arena, which may itself be moved.
class TextArena {
 public:
  std::string_view store(std::string_view text);

 private:
  static constexpr size_t kChunkBytes = 16 * 1024;

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace qm::html
