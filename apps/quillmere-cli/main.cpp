#include <signal.h>

#include <string>
#include <vector>

#include "apps/quillmere-cli/cli_main.h"

int main(int argc, char** argv) {
  // A reader that closes the pipe early must not kill the program: writes then fail with
  // EPIPE, which the output treats as the end of the output.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return qm::cli::cli_entry(args);
}
