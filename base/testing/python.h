#pragma once

// For tests only: runs a script under Debian's /usr/bin/python3 (the interpreter that sees
// Debian's packages) and returns what it printed. Tests cross-check our arithmetic and
// Unicode tables against Python's own implementations with it.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

namespace qm::base::testing {

inline bool python_available() {
  return access("/usr/bin/python3", X_OK) == 0;
}

// Whether the tests run in CI, where the environment variable CI is "true".
inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// Whether a reference that a test compares with (an interpreter, a library, a tool) is
// there. When it is missing the test may skip, except in CI, where this fails the test:
// there a missing reference means a broken machine, not less to test.
//   if (!oracle_ready(have_libical(), "libical")) GTEST_SKIP() << "libical missing";
inline bool oracle_ready(bool present, std::string_view what) {
  if (!present && in_ci()) ADD_FAILURE() << what << " is missing, and CI must have it";
  return present;
}

inline bool python_ready() {
  return oracle_ready(python_available(), "/usr/bin/python3");
}

// The standard output of the script, or nothing when it could not run or exited non-zero.
inline std::optional<std::string> run_python(std::string_view script) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("qm_py_" + std::to_string(getpid()) + "_" +
       std::to_string(std::hash<std::string_view>{}(script)) + ".py");
  {
    std::ofstream out(path, std::ios::binary);
    out << script;
    if (!out) return std::nullopt;
  }
  const std::string command = "/usr/bin/python3 '" + path.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    std::filesystem::remove(path);
    return std::nullopt;
  }
  std::string output;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  std::filesystem::remove(path);
  if (status != 0) return std::nullopt;
  return output;
}

// Whether /usr/bin/python3 can import every module of the comma-separated list.
inline bool python_modules_available(std::string_view modules) {
  return python_available() && run_python("import " + std::string(modules) + "\n").has_value();
}

}  // namespace qm::base::testing
