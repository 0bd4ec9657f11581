#pragma once

// For the crash tests: child processes that die at a chosen file-system call.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

#include "store/testing/fault_file_system.h"

namespace qm::store {

// How a child ends: killed from outside at a moment chosen by the clock, killing itself
// at a chosen file-system call (tearing a write first), or losing power at such a call.
enum class Death { Killed, KillsItself, LosesPower };

// Makes the process end with SIGKILL at call number `call` (from 1) of `fs`, counted
// across threads. KillsItself tears the write it dies in, when it dies in one: a part of
// its bytes reaches the file, as when the machine stops in the middle of it. LosesPower
// first drops what was not flushed inside `root` (see FaultFileSystem). Killed changes
// nothing: the parent kills the child.
void die_at_call(FaultFileSystem& fs, Death death, uint64_t call,
                 const std::filesystem::path& root);

// Waits for a child that runs die_at_call and tells whether it was killed. Anything but
// SIGKILL or a clean exit fails the test.
bool wait_for_child(pid_t child);

}  // namespace qm::store
