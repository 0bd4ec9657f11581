#include "engine/options/options_commands.h"

#include <fmt/format.h>

#include <type_traits>

#include "base/log.h"
#include "base/utf8.h"
#include "engine/command_args.h"
#include "engine/options/option_values.h"
#include "engine/options/options_pages.h"
#include "engine/search/search_index.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/settings/session_settings.h"
#include "search/search_scope.h"

namespace qm::engine {

namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

constexpr size_t kEchoChars = 60;

// The view-state values that have no row, in the order options.get lists them.
constexpr std::string_view kStateOnlyKeys[] = {"view.darkMode", "view.zoom", "view.readingPane",
                                               "view.folderPane", "sendReceive.workOffline"};

// The flags of the view state that options reach by key; null for other keys.
bool ViewState::*view_flag(std::string_view key) {
  if (key == "view.darkMode") return &ViewState::dark;
  if (key == "view.statusBar") return &ViewState::status_bar;
  if (key == "view.favorites") return &ViewState::favorites_visible;
  if (key == "view.ribbonCollapsed") return &ViewState::ribbon_collapsed;
  if (key == "view.simplifiedRibbon") return &ViewState::simplified_ribbon;
  if (key == "sendReceive.workOffline") return &ViewState::work_offline;
  return nullptr;
}

// A name list for a view-state enumeration, in declaration order.
template <class E>
struct NamedValues {
  std::string_view key;
  E ViewState::*member;
  std::string_view names[3];
};
constexpr NamedValues<FolderPaneState> kFolderPane{
    "view.folderPane", &ViewState::folder_pane, {"normal", "minimized", "off"}};
constexpr NamedValues<model::ReadingPanePos> kReadingPane{
    "view.readingPane", &ViewState::reading_pane, {"right", "bottom", "off"}};

template <class E>
std::expected<void, CommandError> store_named(ViewState& view, const NamedValues<E>& values,
                                              const JsonValue& value) {
  const std::string* text = value.as_string();
  if (text == nullptr) {
    return std::unexpected(bad_params(fmt::format("`{}` takes a string", values.key)));
  }
  for (size_t i = 0; i < std::size(values.names); ++i) {
    if (*text == values.names[i]) {
      view.*values.member = static_cast<E>(i);
      return {};
    }
  }
  return std::unexpected(bad_params(fmt::format("`{}`: unknown value `{}`", values.key,
                                                base::truncate_scalars(*text, kEchoChars))));
}

template <class E>
JsonValue named_value(const ViewState& view, const NamedValues<E>& values) {
  return values.names[static_cast<size_t>(view.*values.member)];
}

bool is_view_state_key(std::string_view key) {
  return view_flag(key) != nullptr || key == "view.zoom" || key == kFolderPane.key ||
         key == kReadingPane.key;
}

CommandError not_supported(std::string_view key) {
  return not_available(
      fmt::format("option `{}` is not supported", base::truncate_scalars(key, kEchoChars)));
}

// Stores a view-state value; nothing changes when it is refused.
std::expected<void, CommandError> store_view_value(Session& session, std::string_view key,
                                                   const JsonValue& value) {
  if (key == "view.zoom") {
    const std::optional<uint64_t> zoom = value.as_u64();
    if (!zoom || *zoom < 10 || *zoom > 500) {
      return std::unexpected(bad_params("`view.zoom` takes a percentage from 10 to 500"));
    }
    session.view.zoom = static_cast<uint16_t>(*zoom);
    return {};
  }
  if (key == kFolderPane.key) return store_named(session.view, kFolderPane, value);
  if (key == kReadingPane.key) return store_named(session.view, kReadingPane, value);
  const std::optional<bool> flag = value.as_bool();
  if (!flag) return std::unexpected(bad_params(fmt::format("`{}` takes true/false", key)));
  session.view.*view_flag(key) = *flag;
  if (key == "view.darkMode") {
    // The dark flag keeps its new value even when the theme option refuses.
    if (auto theme = set_option(session.options, "general.theme", *flag ? "dark" : "light");
        !theme) {
      return std::unexpected(command_failed(std::move(theme.error())));
    }
  }
  return {};
}

// Stores the value for the key without saving.
std::expected<void, CommandError> store_option_aliased(Session& session, std::string_view key,
                                                       const JsonValue& value) {
  key = canonical_option_key(key);
  if (is_view_state_key(key)) return store_view_value(session, key, value);
  if (find_option_row(key) == nullptr) return std::unexpected(not_supported(key));
  if (auto stored = set_option(session.options, key, value); !stored) {
    return std::unexpected(command_failed(std::move(stored.error())));
  }
  mirror_settings_into_state(session, key);
  return {};
}

// Saves settings.json after options changed; a failure is logged and answered.
std::expected<void, CommandError> save_changed_options(Session& session) {
  auto saved = save_settings(session);
  if (saved) return {};
  base::log_error(kOptionsLogTarget, "{}", saved.error().text);
  return std::unexpected(command_failed(
      fmt::format("The setting was changed but could not be saved: {}", saved.error().text)));
}

JsonValue kind_json(const OptionKind& kind) {
  JsonObject object{{"type", option_kind_name(kind)}};
  std::visit(
      [&](const auto& k) {
        using Kind = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<Kind, IntOption>) {
          object.set("min", k.min);
          object.set("max", k.max);
        } else if constexpr (std::is_same_v<Kind, ChoiceOption>) {
          JsonArray choices;
          for (const OptionChoice& c : k.choices) {
            choices.emplace_back(JsonObject{{"id", c.value}, {"label", c.label}});
          }
          object.set("choices", std::move(choices));
        } else if constexpr (std::is_same_v<Kind, TextOption>) {
          object.set("maxChars", k.max_chars);
        } else if constexpr (std::is_same_v<Kind, DaysOption>) {
          JsonArray days;
          for (const OptionChoice& c : weekday_choices()) days.emplace_back(c.value);
          object.set("choices", std::move(days));
        } else if constexpr (std::is_same_v<Kind, ListOption>) {
          object.set("maxEntries", k.max_entries);
        } else if constexpr (std::is_same_v<Kind, ObjectOption>) {
          object.set("maxBytes", k.max_bytes);
        }
      },
      kind);
  return object;
}

CommandResult options_set(Session& session, const JsonValue& args) {
  const std::optional<std::string_view> key = arg_str(args, "key");
  if (!key) return std::unexpected(bad_params("`key` (string) required"));
  const JsonValue* value = arg_member(args, "value");
  if (value == nullptr) return std::unexpected(bad_params("`value` required"));
  auto now = set_option_aliased(session, *key, *value);
  if (!now) return now;
  return JsonObject{{"key", canonical_option_key(*key)}, {"value", std::move(*now)}};
}

CommandResult options_get(Session& session, const JsonValue& args) {
  const bool meta = arg_member(args, "meta") != nullptr && *arg_member(args, "meta") == true;
  if (const std::optional<std::string_view> given = arg_str(args, "key")) {
    const std::string_view key = canonical_option_key(*given);
    std::optional<JsonValue> value = get_option_aliased(session, key);
    if (!value) return std::unexpected(not_supported(key));
    if (const OptionRow* row = find_option_row(key); meta && row != nullptr) {
      return option_descriptor(session, *row);
    }
    return JsonObject{{"key", key}, {"value", std::move(*value)}};
  }
  if (const std::optional<std::string_view> page = arg_str(args, "page")) {
    const auto rows = options_of_page(*page);
    if (rows.empty()) {
      return std::unexpected(bad_params(
          fmt::format("no options on page `{}`", base::truncate_scalars(*page, kEchoChars))));
    }
    JsonArray descriptors;
    for (const auto& [group, row] : rows) descriptors.push_back(option_descriptor(session, *row));
    return JsonObject{{"page", *page}, {"options", std::move(descriptors)}};
  }
  if (meta) {
    JsonArray descriptors;
    uint64_t applied = 0;
    uint64_t total = 0;
    for (const OptionRow& row : option_table()) {
      descriptors.push_back(option_descriptor(session, row));
      if (row.page == "state") continue;
      ++total;
      if (row.effect == OptionEffect::Applied) ++applied;
    }
    return JsonObject{{"options", std::move(descriptors)}, {"applied", applied}, {"total", total}};
  }
  JsonObject listing;
  for (std::string_view key : kStateOnlyKeys) {
    if (auto value = get_option_aliased(session, key)) listing.set(key, std::move(*value));
  }
  for (const OptionRow& row : option_table()) {
    if (auto value = get_option_aliased(session, row.key)) listing.set(row.key, std::move(*value));
  }
  return listing;
}

CommandResult options_reset(Session& session, const JsonValue& args) {
  if (const std::optional<std::string_view> given = arg_str(args, "key")) {
    const std::string_view key = canonical_option_key(*given);
    const OptionRow* row = find_option_row(key);
    if (row == nullptr) return std::unexpected(not_supported(key));
    auto now = set_option_aliased(session, key, option_default_value(*row));
    if (!now) return now;
    return JsonObject{{"key", key}, {"value", std::move(*now)}};
  }
  if (!session.options.values.empty()) {
    session.options.values.clear();
    ++session.options.changes;
  }
  for (const OptionRow& row : option_table()) {
    if (!row.view_held) continue;
    if (auto stored = store_option_aliased(session, row.key, option_default_value(row)); !stored) {
      return std::unexpected(std::move(stored.error()));
    }
  }
  for (std::string_view key :
       {"advanced.sendImmediately", "advanced.sendReceiveMinutes", "general.theme", "search.scope",
        "search.includeDeleted", "calendar.timeZone"}) {
    mirror_settings_into_state(session, key);
  }
  if (auto saved = save_changed_options(session); !saved) return std::unexpected(saved.error());
  return JsonObject{{"reset", true}};
}

}  // namespace

std::string_view canonical_option_key(std::string_view key) {
  if (key == "sendReceive.autoMinutes") return "advanced.sendReceiveMinutes";
  if (key == "sendReceive.sendImmediately") return "advanced.sendImmediately";
  return key;
}

CommandResult set_option_aliased(Session& session, std::string_view key, const JsonValue& value) {
  key = canonical_option_key(key);
  if (auto stored = store_option_aliased(session, key, value); !stored) {
    return std::unexpected(std::move(stored.error()));
  }
  if (auto saved = save_changed_options(session); !saved) return std::unexpected(saved.error());
  std::optional<JsonValue> now = get_option_aliased(session, key);
  if (!now) return std::unexpected(command_failed(fmt::format("option `{}` has no value", key)));
  return std::move(*now);
}

std::optional<JsonValue> get_option_aliased(const Session& session, std::string_view key) {
  key = canonical_option_key(key);
  if (bool ViewState::*flag = view_flag(key)) return session.view.*flag;
  if (key == "view.zoom") return session.view.zoom;
  if (key == kFolderPane.key) return named_value(session.view, kFolderPane);
  if (key == kReadingPane.key) return named_value(session.view, kReadingPane);
  if (key == "search.scope") return search::search_scope_name(search_scope(session));
  if (key == "search.includeDeleted") return session.search->include_deleted;
  if (key == "calendar.timeZone") return session.calendar_offset_min;
  if (key == "advanced.sendImmediately") return session.view.send_immediately;
  if (key == "advanced.sendReceiveMinutes") return session.view.auto_send_receive_minutes;
  return option_lookup(session, key);
}

JsonValue option_descriptor(const Session& session, const OptionRow& row) {
  return JsonObject{
      {"key", row.key},
      {"page", row.page},
      {"section", row.group},
      {"label", row.label},
      {"kind", kind_json(row.kind)},
      {"default", option_default_value(row)},
      {"value", get_option_aliased(session, row.key).value_or(JsonValue())},
      {"effect", option_effect_name(row.effect)},
  };
}

std::vector<CommandSpec> options_command_table() {
  constexpr std::string_view kLocation = "File \u203a Options";
  return {
      {"options.open", "Options", kLocation, "",
       "{\"page\"?: \"general\"|\"mail\"|\u2026|\"signatures\"|\"editorAdvanced\"|"
       "\"setDefaultPaste\"|\"editorProofing\"|\"language\"}",
       &always_available, &open_options_page, false},
      {"options.set", "Set Option", kLocation, "", "{\"key\": string, \"value\": any}",
       &always_available, &options_set, false},
      {"options.get", "Get Option", kLocation, "",
       "{\"key\"?: string, \"page\"?: string, \"meta\"?: bool} (no key = all, `meta` adds "
       "labels, defaults, kinds)",
       &always_available, &options_get, false},
      {"options.reset", "Reset Options", kLocation, "",
       "{\"key\"?: string} (no key = every option)", &always_available, &options_reset, false},
  };
}

}  // namespace qm::engine
