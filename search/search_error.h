#pragma once

#include <string>

namespace qm::search {

// The one error of the search module: the user-facing text.
struct SearchError {
  std::string message;

  friend bool operator==(const SearchError&, const SearchError&) = default;
};

}  // namespace qm::search
