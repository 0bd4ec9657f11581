#pragma once

// For tests: what a shell command prints, for the tests that compare with outside tools.

#include <cstdio>
#include <optional>
#include <string>

namespace qm::proof::testing {

// The standard output of the command, or nothing when it could not run or exited non-zero.
inline std::optional<std::string> command_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[8192];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

}  // namespace qm::proof::testing
