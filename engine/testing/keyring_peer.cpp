#include "engine/testing/keyring_peer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "base/testing/scratch_folder.h"
#include "engine/testing/rerun.h"

namespace qm::engine::testing {

namespace {

using base::testing::put_file;
using base::testing::ScratchFolder;

// LeakSanitizer reports GLib's process-wide allocations, which live until exit on purpose.
constexpr std::string_view kLeakSuppressions =
    "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libsecret-1.so\n";

std::map<std::string, std::optional<std::string>> private_environment(const ScratchFolder& dir) {
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "run");
  std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
  put_file(dir / "lsan.supp", kLeakSuppressions);
  return {
      {"HOME", (dir / "home").string()},
      {"XDG_RUNTIME_DIR", (dir / "run").string()},
      {"XDG_DATA_HOME", (dir / "home" / "data").string()},
      {"DISPLAY", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
      {"LSAN_OPTIONS", "suppressions=" + (dir / "lsan.supp").string()},
  };
}

void expect_passed(const RerunResult& result) {
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("[  PASSED  ] 1 test."), std::string::npos) << result.output;
}

}  // namespace

void rerun_with_keyring() {
  for (const char* program : {"dbus-run-session", "gnome-keyring-daemon", "secret-tool"}) {
    if (program_on_path(program)) continue;
    const std::string why = std::string(program) +
                            " is not installed (scripts/packages/secrets.list); the keyring "
                            "tests need a private D-Bus session with gnome-keyring";
    if (const char* ci = std::getenv("CI"); ci != nullptr && std::string_view(ci) == "true") {
      ADD_FAILURE() << why;
    } else {
      GTEST_SKIP() << why;
    }
    return;
  }
  ScratchFolder dir;
  expect_passed(rerun_current_test(
      {"dbus-run-session", "--", "sh", "-c",
       "printf %s test-keyring-password | gnome-keyring-daemon --unlock --components=secrets "
       ">/dev/null 2>&1 && exec \"$@\"",
       "sh"},
      private_environment(dir)));
}

void rerun_without_bus() {
  ScratchFolder dir;
  expect_passed(rerun_current_test({}, private_environment(dir)));
}

void put_secrets_file(const std::filesystem::path& profile_folder, std::string_view text) {
  put_file(profile_folder / "secrets.json", text);
  std::filesystem::permissions(
      profile_folder / "secrets.json",
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::string secret_tool_lookup(const std::string& entry) {
  const std::string command =
      "secret-tool lookup service Quillmere key '" + entry + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "(cannot run secret-tool)";
  std::string out;
  char buffer[256];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  return status == 0 ? out : "(none)";
}

}  // namespace qm::engine::testing
