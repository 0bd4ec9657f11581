#include "engine/command_args.h"

#include <fmt/format.h>

#include <set>
#include <utility>

#include "base/unicode.h"
#include "engine/local_datetime.h"

namespace qm::engine {

namespace {

// The largest Unix time a four-digit year can show, and its negative.
constexpr int64_t kTimeArgBound = base::kMaxUnixYear9999;

// Keeps `entry` trimmed when it is not empty afterwards.
void add_trimmed(std::vector<std::string>& list, std::string_view entry) {
  std::string_view trimmed = base::trim_white_space(entry);
  if (!trimmed.empty()) list.emplace_back(trimmed);
}

}  // namespace

const base::JsonValue* arg_member(const base::JsonValue& args, std::string_view key) {
  return args.find(key);
}

std::optional<std::string_view> arg_str(const base::JsonValue& args, std::string_view key) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr || v->as_string() == nullptr) return std::nullopt;
  return std::string_view(*v->as_string());
}

std::expected<std::string_view, CommandError> arg_str_required(const base::JsonValue& args,
                                                               std::string_view key) {
  if (auto text = arg_str(args, key)) return *text;
  return std::unexpected(bad_params(fmt::format("`{}` (string) required", key)));
}

std::optional<uint64_t> arg_u64(const base::JsonValue& args, std::string_view key) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr) return std::nullopt;
  return v->as_u64();
}

std::optional<uint64_t> arg_folder(const base::JsonValue& args) {
  return arg_u64(args, "folder");
}

std::optional<bool> arg_bool(const base::JsonValue& args, std::string_view key) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr) return std::nullopt;
  return v->as_bool();
}

base::JsonValue json_ok() {
  return base::JsonObject{{"ok", true}};
}

base::JsonValue ids_to_json(const std::vector<uint64_t>& ids) {
  base::JsonArray out;
  out.reserve(ids.size());
  for (uint64_t id : ids) out.emplace_back(id);
  return out;
}

std::expected<std::optional<std::string>, CommandError> arg_text(const base::JsonValue& args,
                                                                 std::string_view key) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr) return std::nullopt;
  if (v->is_null()) return std::optional<std::string>(std::string());
  const std::string* text = v->as_string();
  if (text == nullptr)
    return std::unexpected(bad_params(fmt::format("`{}` must be a string", key)));
  if (text->size() > kMaxArgTextBytes) {
    return std::unexpected(bad_params(fmt::format("`{}` is too long", key)));
  }
  return std::optional<std::string>(*text);
}

std::expected<std::optional<bool>, CommandError> arg_opt_bool(const base::JsonValue& args,
                                                              std::string_view key) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (auto flag = v->as_bool()) return std::optional<bool>(*flag);
  return std::unexpected(bad_params(fmt::format("`{}` must be true or false", key)));
}

std::expected<std::optional<std::vector<std::string>>, CommandError> arg_string_list(
    const base::JsonValue& args, std::string_view key) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr) return std::nullopt;
  std::vector<std::string> list;
  if (v->is_null()) return std::optional<std::vector<std::string>>(std::move(list));
  if (const std::string* text = v->as_string()) {
    std::string_view rest = *text;
    while (true) {
      const size_t cut = rest.find(';');
      add_trimmed(list, rest.substr(0, cut));
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  } else if (const base::JsonArray* array = v->as_array()) {
    for (const base::JsonValue& element : *array) {
      const std::string* entry = element.as_string();
      if (entry == nullptr) {
        return std::unexpected(bad_params(fmt::format("`{}` must hold strings", key)));
      }
      add_trimmed(list, *entry);
    }
  } else {
    return std::unexpected(bad_params(fmt::format("`{}` must be a list of strings", key)));
  }
  bool too_long = list.size() > kMaxArgListEntries;
  for (const std::string& entry : list) too_long = too_long || entry.size() > kMaxArgTextBytes;
  if (too_long) return std::unexpected(bad_params(fmt::format("`{}` is too long", key)));
  return std::optional<std::vector<std::string>>(std::move(list));
}

std::expected<TimeArg, CommandError> arg_time(const base::JsonValue& args, std::string_view key,
                                              int32_t offset_min) {
  const base::JsonValue* v = arg_member(args, key);
  if (v == nullptr) return TimeArg{};
  if (v->is_null()) return TimeArg{TimeArg::State::Cleared, {}};
  std::optional<base::DateTime> time;
  if (v->kind() == base::JsonKind::Unsigned || v->kind() == base::JsonKind::Signed) {
    const std::optional<int64_t> n = v->as_i64();
    if (n && *n >= -kTimeArgBound && *n <= kTimeArgBound) time = base::DateTime{*n, offset_min};
  } else if (const std::string* text = v->as_string()) {
    time = parse_local_datetime(*text, offset_min);
  }
  if (!time) {
    return std::unexpected(bad_params(
        fmt::format("`{}`: expected \"YYYY-MM-DD\", \"YYYY-MM-DDTHH:MM\" or a unix time", key)));
  }
  return TimeArg{TimeArg::State::Set, *time};
}

std::vector<mime::Mailbox> parse_address_args(const std::vector<std::string>& texts) {
  std::vector<mime::Mailbox> out;
  std::set<std::string> seen;  // lower-cased addresses taken
  for (const std::string& text : texts) {
    for (const mime::Address& address : mime::parse_address_list(text)) {
      for (mime::Mailbox& mailbox : mime::address_to_mailboxes(address)) {
        if (out.size() >= kMaxArgListEntries) return out;
        if (mailbox.addr.empty()) continue;
        if (!seen.insert(base::ascii_lower(mailbox.addr)).second) continue;
        out.push_back(std::move(mailbox));
      }
    }
  }
  return out;
}

}  // namespace qm::engine
