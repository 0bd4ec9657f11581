#include "engine/command_registry.h"

#include <algorithm>
#include <utility>

#include "engine/app/app_commands.h"
#include "engine/file/file_commands.h"
#include "engine/help/help_commands.h"
#include "engine/nav/nav_commands.h"
#include "engine/options/options_commands.h"
#include "engine/search/search_commands.h"

namespace qm::engine {

std::optional<std::string_view> always_available(const Session&) {
  return std::nullopt;
}

namespace {

using CommandTable = std::vector<CommandSpec> (*)();

// The module tables in registry order. The full order is: app, nav, mail, respond,
// folder, view (with its mail-view records), search, compose, format, insert, review,
// calendar, people, tasks, notes, rules, quicksteps, categories, sendReceive, file (with
// the accounts records), print, options, help. Each module adds its table at its place
// here as it lands.
constexpr CommandTable kTables[] = {
    &app_command_table,
    &nav_command_table,
    &search_command_table,
    &file_command_table,
    &options_command_table,
    &help_command_table,
};

}  // namespace

std::vector<CommandSpec> command_registry() {
  std::vector<CommandSpec> all;
  for (CommandTable table : kTables) {
    if (table == nullptr) continue;
    std::vector<CommandSpec> records = table();
    all.insert(all.end(), records.begin(), records.end());
  }
  return all;
}

std::vector<CommandSpec> sorted_registry(std::vector<CommandSpec> specs) {
  // std::string_view compares through char_traits<char>, which orders bytes as unsigned.
  std::stable_sort(specs.begin(), specs.end(),
                   [](const CommandSpec& a, const CommandSpec& b) { return a.id < b.id; });
  auto last = std::unique(specs.begin(), specs.end(),
                          [](const CommandSpec& a, const CommandSpec& b) { return a.id == b.id; });
  specs.erase(last, specs.end());
  return specs;
}

const CommandSpec* find_command(std::span<const CommandSpec> sorted, std::string_view id) {
  auto it =
      std::lower_bound(sorted.begin(), sorted.end(), id,
                       [](const CommandSpec& spec, std::string_view key) { return spec.id < key; });
  if (it == sorted.end() || it->id != id) return nullptr;
  return &*it;
}

}  // namespace qm::engine
