#pragma once

// For tests that meet the system's credential store as a user's desktop has it: the
// current test runs again in a process of its own, inside a private D-Bus session with
// gnome-keyring unlocked for it, or with no session bus at all. Children the rerun starts
// (the built programs) share that environment.
//
//   TEST(Suite, Name) {
//     if (!in_rerun()) {
//       rerun_with_keyring();
//       return;
//     }
//     ... the test itself ...
//   }

#include <filesystem>
#include <string>
#include <string_view>

namespace qm::engine::testing {

// Reruns the current test inside a private D-Bus session with an unlocked keyring and
// expects it to pass; skips it (fails it when CI is "true") when dbus-run-session,
// gnome-keyring-daemon or secret-tool is missing.
void rerun_with_keyring();

// Reruns the current test with no session bus and no display, and expects it to pass.
void rerun_without_bus();

// Writes the profile's older plain secrets.json with that text, readable by its owner only
// (as the program accepts it).
void put_secrets_file(const std::filesystem::path& profile_folder, std::string_view text);

// What secret-tool finds for the program's entry of that name, or "(none)".
std::string secret_tool_lookup(const std::string& entry);

}  // namespace qm::engine::testing
