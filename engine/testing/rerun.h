#pragma once

// Runs the current test again in a fresh process of this test program, for tests that
// need an environment of their own (a private D-Bus session, no session bus at all) that
// must not leak into other tests or into libraries that keep process-wide state.
//
//   TEST(Suite, Name) {
//     if (!in_rerun()) {
//       const RerunResult r = rerun_current_test({}, {{"DISPLAY", std::nullopt}});
//       EXPECT_EQ(r.status, 0) << r.output;
//       return;
//     }
//     ... the test itself ...
//   }

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm::engine::testing {

// Whether this process is the rerun of a test.
bool in_rerun();

struct RerunResult {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string output;
};

// Starts `prefix` (a command that starts the program given after it, or nothing) with
// this test program filtered to the current test, in this process's environment with the
// given variables set or (for none) removed; waits and collects what it printed.
RerunResult rerun_current_test(const std::vector<std::string>& prefix,
                               const std::map<std::string, std::optional<std::string>>& env);

// Whether a program of that name is on PATH.
bool program_on_path(const std::string& name);

}  // namespace qm::engine::testing
