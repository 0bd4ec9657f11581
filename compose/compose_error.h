#pragma once

#include <string>

namespace qm::compose {

// The error of a compose operation that can fail; `message` is the text the user sees.
struct ComposeError {
  std::string message;

  friend bool operator==(const ComposeError&, const ComposeError&) = default;
};

}  // namespace qm::compose
