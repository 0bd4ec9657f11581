#pragma once

// For tests only: a Python module as a reference implementation. Without it a test skips,
// except in CI (CI=true), where it fails.

#include <cstdlib>
#include <string>
#include <string_view>

#include "base/testing/python.h"

namespace qm::compose::testing {

inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

inline bool python_module_available(std::string_view module) {
  return base::testing::python_available() &&
         base::testing::run_python("import " + std::string(module) + "\n").has_value();
}

}  // namespace qm::compose::testing

// In a test body: go on only when /usr/bin/python3 can import the module.
#define QM_REQUIRE_PYTHON_MODULE(module)                                                       \
  do {                                                                                         \
    if (!::qm::compose::testing::python_module_available(module)) {                            \
      if (::qm::compose::testing::in_ci()) FAIL() << "python module " << module << " missing"; \
      GTEST_SKIP() << "python module " << module << " missing";                                \
    }                                                                                          \
  } while (false)
