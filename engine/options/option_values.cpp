#include "engine/options/option_values.h"

#include <fmt/format.h>

#include <type_traits>

#include "base/utf8.h"
#include "engine/options/option_validation.h"

namespace qm::engine {

namespace {

using base::JsonArray;
using base::JsonValue;

constexpr size_t kKeyEchoChars = 80;

std::string_view key_echo(std::string_view key) {
  return base::truncate_scalars(key, kKeyEchoChars);
}

}  // namespace

JsonValue option_default_value(const OptionRow& row) {
  return std::visit(
      [](const auto& kind) -> JsonValue {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, BoolOption> || std::is_same_v<Kind, IntOption> ||
                      std::is_same_v<Kind, ChoiceOption> || std::is_same_v<Kind, TextOption> ||
                      std::is_same_v<Kind, TimeOption> || std::is_same_v<Kind, TimeRangeOption>) {
          return JsonValue(kind.default_value);
        } else if constexpr (std::is_same_v<Kind, DaysOption>) {
          JsonArray days;
          for (std::string_view day : kind.default_value) days.emplace_back(day);
          return JsonValue(std::move(days));
        } else if constexpr (std::is_same_v<Kind, ListOption>) {
          return JsonValue(JsonArray{});
        } else {
          return JsonValue(base::JsonObject{});
        }
      },
      row.kind);
}

std::optional<JsonValue> option_lookup(const OptionValues& values, std::string_view key) {
  const OptionRow* row = find_option_row(key);
  if (row == nullptr || row->view_held) return std::nullopt;
  if (auto it = values.values.find(key); it != values.values.end()) return it->second;
  return option_default_value(*row);
}

bool looked_up_bool(const std::optional<JsonValue>& value) {
  return value && value->as_bool() == true;
}

int64_t looked_up_int(const std::optional<JsonValue>& value) {
  if (!value || value->kind() == base::JsonKind::Float) return 0;
  return value->as_i64().value_or(0);
}

std::string looked_up_string(const std::optional<JsonValue>& value) {
  if (!value || value->as_string() == nullptr) return {};
  return *value->as_string();
}

std::vector<std::string> looked_up_string_list(const std::optional<JsonValue>& value) {
  std::vector<std::string> texts;
  if (!value || value->as_array() == nullptr) return texts;
  for (const JsonValue& element : *value->as_array()) {
    if (const std::string* text = element.as_string()) texts.push_back(*text);
  }
  return texts;
}

bool option_bool(const OptionValues& values, std::string_view key) {
  return looked_up_bool(option_lookup(values, key));
}

int64_t option_int(const OptionValues& values, std::string_view key) {
  return looked_up_int(option_lookup(values, key));
}

std::string option_string(const OptionValues& values, std::string_view key) {
  return looked_up_string(option_lookup(values, key));
}

std::vector<std::string> option_string_list(const OptionValues& values, std::string_view key) {
  return looked_up_string_list(option_lookup(values, key));
}

std::expected<JsonValue, std::string> set_option(OptionValues& values, std::string_view key,
                                                 const JsonValue& value) {
  const OptionRow* row = find_option_row(key);
  if (row == nullptr) return std::unexpected(fmt::format("unknown option `{}`", key_echo(key)));
  if (row->view_held) {
    return std::unexpected(fmt::format("`{}` is held by the session view state", key));
  }
  auto normalised = validate_option_value(*row, value);
  if (!normalised) return normalised;
  auto it = values.values.find(key);
  if (*normalised == option_default_value(*row)) {
    if (it != values.values.end()) {
      values.values.erase(it);
      ++values.changes;
    }
  } else if (it == values.values.end()) {
    values.values.emplace(std::string(key), *normalised);
    ++values.changes;
  } else if (it->second != *normalised) {
    it->second = *normalised;
    ++values.changes;
  }
  return normalised;
}

std::pair<OptionValues, std::vector<std::string>> import_stored_settings(const JsonValue& stored) {
  OptionValues values;
  std::vector<std::string> messages;
  if (const base::JsonObject* object = stored.as_object()) {
    for (const auto& [key, value] : *object) {
      if (auto set = set_option(values, key, value); !set) {
        messages.push_back(fmt::format("{}: {}", key_echo(key), set.error()));
      }
    }
  }
  values.changes = 0;
  return {std::move(values), std::move(messages)};
}

std::vector<std::pair<std::string_view, const OptionRow*>> options_of_page(std::string_view page) {
  std::vector<std::pair<std::string_view, const OptionRow*>> rows;
  for (const OptionRow& row : option_table()) {
    if (row.page == page) rows.emplace_back(row.group, &row);
  }
  if (page == "accessibility") {
    for (std::string_view key :
         {"general.screenTips", "mail.other.noAutoExpandConversations", "mail.send.mentions"}) {
      rows.emplace_back("Application display options", find_option_row(key));
    }
  }
  return rows;
}

}  // namespace qm::engine
