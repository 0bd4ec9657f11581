#pragma once

// For tests: runs the built quillmere-cli as a user would, in a folder of the test's
// choosing, and collects what it wrote and how it ended.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace qm::cli::testing {

struct CliRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard error without the diagnostics log's lines ("[{time} {LEVEL} {target}] ..."):
// what the program itself says, whatever the machine's keyring made the engine log.
inline std::string without_log_lines(std::string_view err) {
  std::string kept;
  while (!err.empty()) {
    const size_t end = err.find('\n');
    const std::string_view line =
        err.substr(0, end == std::string_view::npos ? err.size() : end + 1);
    const bool logged = line.starts_with("[") && line.find("Z ") != std::string_view::npos &&
                        line.find("] ") != std::string_view::npos;
    if (!logged) kept += line;
    err.remove_prefix(line.size());
  }
  return kept;
}

// Runs the program with the arguments in `cwd`, standard input empty; output goes through
// files in `cwd`, which are removed afterwards. With `closed_stdout` standard output is a
// pipe whose reader has already gone, so every write to it meets a broken pipe.
inline CliRun run_cli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      bool closed_stdout = false) {
  const std::filesystem::path out_path = cwd / ".cli-stdout";
  const std::filesystem::path err_path = cwd / ".cli-stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  int pipe_ends[2] = {-1, -1};
  if (closed_stdout && ::pipe(pipe_ends) == 0) {
    ::close(pipe_ends[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> argv;
  std::string program = QM_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  CliRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  run.out = read_all(out_path);
  run.err = read_all(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return run;
}

}  // namespace qm::cli::testing
