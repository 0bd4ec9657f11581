#pragma once

// The parsed command line of quillmere-cli: one command with its options.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/json_value.h"

namespace qm::cli {

// Where a command's session comes from: the built-in sample mailbox (in memory) or a
// profile folder, its path kept as the user gave it.
struct SampleSource {
  friend bool operator==(const SampleSource&, const SampleSource&) = default;
};
struct ProfileSource {
  std::string path;
  friend bool operator==(const ProfileSource&, const ProfileSource&) = default;
};
using SessionSource = std::variant<SampleSource, ProfileSource>;

// The target of `mcp`: the sample mailbox, a profile, or a running app at HOST:PORT.
struct ConnectTarget {
  std::string address;
  friend bool operator==(const ConnectTarget&, const ConnectTarget&) = default;
};
using McpTarget = std::variant<SampleSource, ProfileSource, ConnectTarget>;

// One --cmd: an engine command id and its parameters (an object, empty when none given).
struct CmdSpec {
  std::string id;
  base::JsonValue params = base::JsonObject{};
  friend bool operator==(const CmdSpec&, const CmdSpec&) = default;
};

enum class QueryKind : uint8_t { List, Folders, Status, Selection };

namespace command {

struct Help {
  friend bool operator==(const Help&, const Help&) = default;
};
struct Version {
  friend bool operator==(const Version&, const Version&) = default;
};
struct Commands {
  bool json = false;
  std::optional<std::string> filter;
  friend bool operator==(const Commands&, const Commands&) = default;
};
struct Parity {
  bool json = false;
  friend bool operator==(const Parity&, const Parity&) = default;
};
struct Run {
  SessionSource origin;
  std::vector<CmdSpec> cmds;
  std::vector<QueryKind> queries;  // in command-line order, repeats kept
  friend bool operator==(const Run&, const Run&) = default;
};
struct Show {
  SessionSource origin;
  std::optional<std::string> folder;
  uint64_t limit = 200;
  friend bool operator==(const Show&, const Show&) = default;
};
struct ImportEml {
  SessionSource origin;
  std::optional<std::string> folder;
  std::vector<std::string> files;  // one or more
  friend bool operator==(const ImportEml&, const ImportEml&) = default;
};
struct ImportMbox {
  SessionSource origin;
  std::optional<std::string> folder;
  std::string file;
  friend bool operator==(const ImportMbox&, const ImportMbox&) = default;
};
struct ExportMbox {
  SessionSource origin;
  std::string folder;
  std::string file;
  friend bool operator==(const ExportMbox&, const ExportMbox&) = default;
};
struct Mcp {
  McpTarget target;
  friend bool operator==(const Mcp&, const Mcp&) = default;
};

}  // namespace command

using CliCommand = std::variant<command::Help, command::Version, command::Commands, command::Parity,
                                command::Run, command::Show, command::ImportEml,
                                command::ImportMbox, command::ExportMbox, command::Mcp>;

// The key under which `run` reports a query kind ("list", "folders", "status",
// "selection") and the name of the engine query that answers it ("list_rows",
// "folder_rows", "status", "selection").
std::string_view query_key(QueryKind kind);
std::string_view query_name(QueryKind kind);

}  // namespace qm::cli
