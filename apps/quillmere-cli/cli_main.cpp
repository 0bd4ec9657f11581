#include "apps/quillmere-cli/cli_main.h"

#include <fmt/format.h>

#include "apps/quillmere-cli/build_info.h"
#include "apps/quillmere-cli/cli_args.h"
#include "apps/quillmere-cli/cli_output.h"
#include "apps/quillmere-cli/listing.h"
#include "apps/quillmere-cli/mail_files.h"
#include "apps/quillmere-cli/mcp_command.h"
#include "apps/quillmere-cli/run_show.h"
#include "base/version.h"

namespace qm::cli {

namespace {

using Outcome = std::expected<void, std::string>;

struct Dispatch {
  Outcome operator()(const command::Help&) const { return write_stdout(help_text()); }
  Outcome operator()(const command::Version&) const { return write_stdout(version_line()); }
  Outcome operator()(const command::Commands& c) const { return run_commands(c.json, c.filter); }
  Outcome operator()(const command::Parity& c) const { return run_parity(c.json); }
  Outcome operator()(const command::Run& c) const { return run_run(c); }
  Outcome operator()(const command::Show& c) const { return run_show(c); }
  Outcome operator()(const command::ImportEml& c) const { return run_import_eml(c); }
  Outcome operator()(const command::ImportMbox& c) const { return run_import_mbox(c); }
  Outcome operator()(const command::ExportMbox& c) const { return run_export_mbox(c); }
  Outcome operator()(const command::Mcp& c) const { return run_mcp(c); }
};

}  // namespace

std::string_view help_text() {
  return "Quillmere command-line tool\n"
         "\n"
         "Usage: quillmere-cli <command> [options]\n"
         "\n"
         "Commands:\n"
         "  commands [--json] [--filter TEXT]\n"
         "        Every command (id, shortcut, location, label); --json adds params and enabled "
         "state.\n"
         "  parity [--json]\n"
         "        Reports the implemented share of the reference feature catalog of desktop mail "
         "clients.\n"
         "  run [--sample | --profile DIR] --cmd 'ID[={json params}]'... [--query "
         "list|folders|status|selection]...\n"
         "        Runs commands in order (stops at the first failure) and prints the results as "
         "JSON.\n"
         "  show [--sample | --profile DIR] [--folder NAME] [--limit N]\n"
         "        Prints a folder's message list as text (default: the Inbox).\n"
         "  import-eml (--profile DIR | --sample) [--folder NAME] FILE...\n"
         "  import-mbox (--profile DIR | --sample) [--folder NAME] FILE\n"
         "  export-mbox (--profile DIR | --sample) --folder NAME FILE\n"
         "        Imports .eml / MBOX files into a folder (default: the Inbox), or exports a "
         "folder to MBOX.\n"
         "  mcp [--sample | --profile DIR | --connect HOST:PORT]\n"
         "        Runs the MCP server on stdin/stdout: headless over the sample mailbox "
         "(default) or a profile, or\n"
         "        bridged to a running app started with --control-port PORT.\n"
         "\n"
         "Options:\n"
         "  --sample         Use the built-in sample mailbox (in memory; nothing is saved). "
         "Default for run/show/mcp.\n"
         "  --profile DIR    Use (or create) the Quillmere data folder DIR; changes are saved "
         "there.\n"
         "  -h, --help       Show this help.\n"
         "  -V, --version    Show the version.\n";
}

std::string version_line() {
  return fmt::format("quillmere-cli {} (git {}, {})\n", base::version_number(),
                     build_commit().substr(0, 10), build_date());
}

std::expected<void, std::string> cli_main(const CliCommand& command) {
  return std::visit(Dispatch{}, command);
}

int cli_entry(std::span<const std::string> args) {
  auto command = parse_cli_args(args);
  if (!command) {
    print_error_line(command.error());
    return 2;
  }
  if (auto done = cli_main(*command); !done) {
    print_error_line(done.error());
    return 1;
  }
  return 0;
}

}  // namespace qm::cli
