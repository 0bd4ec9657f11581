#pragma once

// For tests: the independent readers that format tests compare against (Python packages
// under Debian's interpreter, libical). A test whose reference is missing skips, except in
// CI (CI=true), where the package lists promise it and a missing one is a failure.

#include <gtest/gtest.h>

#include "base/testing/python.h"

namespace qm::formats::testing {

using base::testing::in_ci;
using base::testing::python_modules_available;

}  // namespace qm::formats::testing

// Skips the test (fails it in CI) when the Python modules cannot be imported.
#define QM_REQUIRE_PYTHON_MODULES(modules)                                             \
  do {                                                                                 \
    if (!::qm::formats::testing::python_modules_available(modules)) {                  \
      if (::qm::formats::testing::in_ci()) FAIL() << "missing reference: " << modules; \
      GTEST_SKIP() << "missing reference: " << modules;                                \
    }                                                                                  \
  } while (false)
