#include "apps/quillmere-cli/cli_args.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/json_value_reader.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mcp/folder_arg.h"

namespace qm::cli {

namespace {

using Result = std::expected<CliCommand, std::string>;

constexpr std::string_view kCommandNames[] = {"commands",   "parity",      "run",         "show",
                                              "import-eml", "import-mbox", "export-mbox", "mcp"};

// The options each command takes; an option outside its command's list is refused.
std::span<const std::string_view> options_of(std::string_view command) {
  static constexpr std::string_view kCommands[] = {"--json", "--filter"};
  static constexpr std::string_view kParity[] = {"--json"};
  static constexpr std::string_view kRun[] = {"--sample", "--profile", "--cmd", "--query"};
  static constexpr std::string_view kShow[] = {"--sample", "--profile", "--folder", "--limit"};
  static constexpr std::string_view kFiles[] = {"--sample", "--profile", "--folder"};
  static constexpr std::string_view kMcp[] = {"--sample", "--profile", "--connect"};
  if (command == "commands") return kCommands;
  if (command == "parity") return kParity;
  if (command == "run") return kRun;
  if (command == "show") return kShow;
  if (command == "mcp") return kMcp;
  return kFiles;
}

bool is_flag(std::string_view option) {
  return option == "--json" || option == "--sample";
}

struct QueryValue {
  std::string_view text;
  QueryKind kind;
};
constexpr QueryValue kQueryValues[] = {
    {"list", QueryKind::List},       {"list_rows", QueryKind::List},
    {"folders", QueryKind::Folders}, {"folder_rows", QueryKind::Folders},
    {"status", QueryKind::Status},   {"selection", QueryKind::Selection},
};

bool is_blank(std::string_view text) {
  return base::trim_white_space(text).empty();
}

bool contains_white_space(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    if (base::is_white_space(base::decode_utf8(text, pos))) return true;
  }
  return false;
}

// A path as its list of components: whether it starts at a root, then its names.
std::pair<bool, std::vector<std::string_view>> path_components(std::string_view path) {
  const bool rooted = !path.empty() && (path.front() == '/' || path.front() == '\\');
  std::vector<std::string_view> names;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      if (i > start) names.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return {rooted, std::move(names)};
}

struct State {
  std::string_view command;
  std::optional<SessionSource> origin;
  std::optional<std::string> filter;
  std::optional<std::string> folder;
  std::optional<std::string> connect;
  uint64_t limit = 200;
  bool json = false;
  std::vector<CmdSpec> cmds;
  std::vector<QueryKind> queries;
  std::vector<std::string> positional;
};

std::string needs_origin_text(std::string_view command) {
  return fmt::format("`{}` needs --profile DIR (or --sample to try it on the sample mailbox)",
                     command);
}

// The command built from the gathered state, after the checks that need every argument.
Result finish(State& s) {
  const std::string_view c = s.command;
  if (c == "commands") {
    if (auto ok = check_no_extra_args(s.positional); !ok) return std::unexpected(ok.error());
    return command::Commands{s.json, s.filter};
  }
  if (c == "parity") {
    if (auto ok = check_no_extra_args(s.positional); !ok) return std::unexpected(ok.error());
    return command::Parity{s.json};
  }
  const SessionSource origin = s.origin.value_or(SampleSource{});
  if (c == "run") {
    if (auto ok = check_no_extra_args(s.positional); !ok) return std::unexpected(ok.error());
    if (s.cmds.empty() && s.queries.empty()) {
      return std::unexpected("`run` needs at least one --cmd or --query");
    }
    return command::Run{origin, std::move(s.cmds), std::move(s.queries)};
  }
  if (c == "show") {
    if (auto ok = check_no_extra_args(s.positional); !ok) return std::unexpected(ok.error());
    return command::Show{origin, s.folder, s.limit};
  }
  if (c == "mcp") {
    if (auto ok = check_no_extra_args(s.positional); !ok) return std::unexpected(ok.error());
    if (s.connect && s.origin)
      return std::unexpected("give either --connect or --sample/--profile");
    if (s.connect) return command::Mcp{ConnectTarget{*s.connect}};
    if (const auto* profile = std::get_if<ProfileSource>(&origin)) return command::Mcp{*profile};
    return command::Mcp{SampleSource{}};
  }
  if (c == "import-eml") {
    if (s.positional.empty()) return std::unexpected("`import-eml` needs at least one .eml file");
    if (!s.origin) return std::unexpected(needs_origin_text(c));
    return command::ImportEml{*s.origin, s.folder, std::move(s.positional)};
  }
  // import-mbox and export-mbox
  if (s.positional.empty()) return std::unexpected(fmt::format("`{}` needs one MBOX file", c));
  if (auto ok = check_no_extra_args(std::span(s.positional).subspan(1)); !ok) {
    return std::unexpected(ok.error());
  }
  if (!s.origin) return std::unexpected(needs_origin_text(c));
  if (c == "import-mbox") return command::ImportMbox{*s.origin, s.folder, s.positional.front()};
  if (!s.folder) return std::unexpected("`export-mbox` needs --folder NAME");
  return command::ExportMbox{*s.origin, *s.folder, s.positional.front()};
}

// Applies one option with its value (none for flags). Returns an error text on failure.
std::optional<std::string> apply_option(State& s, std::string_view name,
                                        std::optional<std::string> value) {
  if (name == "--json") {
    s.json = true;
  } else if (name == "--sample") {
    auto origin = set_origin(s.origin, SampleSource{});
    if (!origin) return origin.error();
    s.origin = *origin;
  } else if (name == "--filter") {
    s.filter = std::move(value);
  } else if (name == "--folder") {
    s.folder = std::move(value);
  } else if (name == "--connect") {
    s.connect = std::move(value);
  } else if (name == "--limit") {
    const auto limit = mcp::parse_plus_decimal(*value);
    if (!limit) return fmt::format("`--limit` must be a number, not `{}`", *value);
    s.limit = *limit;
  } else if (name == "--query") {
    const auto* found = std::find_if(std::begin(kQueryValues), std::end(kQueryValues),
                                     [&](const QueryValue& q) { return q.text == *value; });
    if (found == std::end(kQueryValues)) {
      return fmt::format("unknown query `{}` (list, folders, status, selection)", *value);
    }
    s.queries.push_back(found->kind);
  } else if (name == "--profile") {
    if (is_blank(*value)) return std::string("`--profile` needs a folder");
    auto origin = set_origin(s.origin, ProfileSource{std::move(*value)});
    if (!origin) return origin.error();
    s.origin = *origin;
  } else if (name == "--cmd") {
    auto spec = parse_cmd_spec(*value);
    if (!spec) return spec.error();
    s.cmds.push_back(std::move(*spec));
  }
  return std::nullopt;
}

}  // namespace

std::string_view query_key(QueryKind kind) {
  static constexpr std::array<std::string_view, 4> kKeys = {"list", "folders", "status",
                                                            "selection"};
  return kKeys[static_cast<size_t>(kind)];
}

std::string_view query_name(QueryKind kind) {
  static constexpr std::array<std::string_view, 4> kNames = {"list_rows", "folder_rows", "status",
                                                             "selection"};
  return kNames[static_cast<size_t>(kind)];
}

std::expected<SessionSource, std::string> set_origin(const std::optional<SessionSource>& origin,
                                                     SessionSource next) {
  if (!origin) return next;
  const auto* old_profile = std::get_if<ProfileSource>(&*origin);
  const auto* new_profile = std::get_if<ProfileSource>(&next);
  if (old_profile == nullptr && new_profile == nullptr) return next;
  if (old_profile != nullptr && new_profile != nullptr &&
      path_components(old_profile->path) == path_components(new_profile->path)) {
    return *origin;
  }
  return std::unexpected("give only one of --sample and --profile");
}

std::expected<void, std::string> check_no_extra_args(std::span<const std::string> extra) {
  if (extra.empty()) return {};
  return std::unexpected(fmt::format("unexpected argument `{}` (try --help)", extra.front()));
}

std::expected<CmdSpec, std::string> parse_cmd_spec(std::string_view value) {
  const size_t eq = value.find('=');
  const std::string_view id = base::trim_white_space(value.substr(0, eq));
  const std::string_view params = eq == std::string_view::npos
                                      ? std::string_view()
                                      : base::trim_white_space(value.substr(eq + 1));
  if (id.empty() || contains_white_space(id)) {
    return std::unexpected(fmt::format(
        "`{}`: expected a command id like mail.reply or mail.reply={{\"id\": 3}}", value));
  }
  CmdSpec spec{std::string(id), base::JsonObject{}};
  if (params.empty()) return spec;
  auto parsed = base::read_json(params);
  if (!parsed) {
    return std::unexpected(
        fmt::format("`{}`: params are not valid JSON: {}", id, parsed.error().text()));
  }
  if (parsed->as_object() == nullptr) {
    return std::unexpected(fmt::format("`{}`: params must be a JSON object", id));
  }
  spec.params = std::move(*parsed);
  return spec;
}

std::expected<CliCommand, std::string> parse_cli_args(std::span<const std::string> args) {
  if (args.empty()) return command::Help{};
  const std::string_view first = args.front();
  if (first == "-h" || first == "help" || first == "--help") return command::Help{};
  if (first == "-V" || first == "version" || first == "--version") return command::Version{};
  if (std::find(std::begin(kCommandNames), std::end(kCommandNames), first) ==
      std::end(kCommandNames)) {
    return std::unexpected(fmt::format("unknown command `{}` (try --help)", first));
  }
  State s;
  s.command = first;
  const auto accepted = options_of(first);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string_view name = arg;
    std::optional<std::string> inline_value;
    if (arg.starts_with("--")) {
      const size_t eq = arg.find('=');
      if (eq != std::string::npos && eq >= 2) {
        name = std::string_view(arg).substr(0, eq);
        inline_value = arg.substr(eq + 1);
      }
    }
    if (name == "--help" || name == "-h") return command::Help{};
    if (name.size() < 2 || name.front() != '-') {
      s.positional.push_back(arg);
      continue;
    }
    if (std::find(accepted.begin(), accepted.end(), name) == accepted.end()) {
      return std::unexpected(fmt::format("`{}` does not take `{}` (try --help)", first, name));
    }
    std::optional<std::string> value;
    if (is_flag(name)) {
      if (inline_value) return std::unexpected(fmt::format("`{}` takes no value", name));
    } else if (inline_value) {
      value = std::move(inline_value);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return std::unexpected(fmt::format("`{}` needs a value", name));
    }
    if (auto error = apply_option(s, name, std::move(value))) return std::unexpected(*error);
  }
  return finish(s);
}

}  // namespace qm::cli
