#pragma once

// For tests: what a writer left in a temporary file.

#include <cstdio>
#include <string>

namespace qm::base {

// The whole content of `file`, read from its start; closes the file.
inline std::string read_all_and_close(FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buf[8192];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) bytes.append(buf, n);
  std::fclose(file);
  return bytes;
}

}  // namespace qm::base
