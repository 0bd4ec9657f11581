#pragma once

// For tests: the independent readers that format tests compare against (Python packages
// under Debian's interpreter, libical). A test whose reference is missing skips, except in
// CI (CI=true), where the package lists promise it and a missing one is a failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/testing/python.h"

namespace qm::formats::testing {

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// Whether Debian's python3 can import every module of the comma-separated list.
inline bool python_modules_available(std::string_view modules) {
  if (!base::testing::python_available()) return false;
  return base::testing::run_python("import " + std::string(modules) + "\n").has_value();
}

}  // namespace qm::formats::testing

// Skips the test (fails it in CI) when the Python modules cannot be imported.
#define QM_REQUIRE_PYTHON_MODULES(modules)                                             \
  do {                                                                                 \
    if (!::qm::formats::testing::python_modules_available(modules)) {                  \
      if (::qm::formats::testing::in_ci()) FAIL() << "missing reference: " << modules; \
      GTEST_SKIP() << "missing reference: " << modules;                                \
    }                                                                                  \
  } while (false)
