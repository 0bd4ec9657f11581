#include "engine/folder_ref.h"

#include <functional>
#include <string>
#include <vector>

#include "base/json_value_writer.h"
#include "base/unicode.h"
#include "engine/command_args.h"
#include "engine/selection_steps.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

// A text of decimal digits after one optional "+", within 64 bits.
std::optional<uint64_t> decimal_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::string_view trim_backslashes(std::string_view text) {
  while (text.starts_with('\\')) text.remove_prefix(1);
  while (text.ends_with('\\')) text.remove_suffix(1);
  return text;
}

}  // namespace

const model::Account* working_account(const Session& session) {
  const std::vector<model::Account>& accounts = *session.data.accounts;
  if (const model::Folder* current = session.data.folders.find(session.current_folder)) {
    for (const model::Account& a : accounts) {
      if (a.id == current->account) return &a;
    }
  }
  for (const model::Account& a : accounts) {
    if (a.is_default) return &a;
  }
  return accounts.empty() ? nullptr : &accounts.front();
}

std::optional<model::FolderId> resolve_folder_ref(const Session& session,
                                                  const base::JsonValue& value) {
  const model::Mailbox& data = session.data;
  if (auto id = value.as_u64()) {
    if (data.folders.contains(*id)) return *id;
    return std::nullopt;
  }
  const std::string* text = value.as_string();
  if (text == nullptr) return std::nullopt;
  const std::string_view trimmed = base::trim_white_space(*text);
  if (trimmed.empty()) return std::nullopt;
  if (auto id = decimal_id(trimmed); id && data.folders.contains(*id)) return *id;

  const std::string wanted = base::to_lower(trim_backslashes(trimmed));
  using Match = std::function<bool(const model::Folder&)>;
  const Match matches[] = {
      [&](const model::Folder& f) { return folder_matches_path(f, data, wanted); },
      [&](const model::Folder& f) { return folder_matches_account_path(f, data, wanted); },
      [&](const model::Folder& f) { return base::to_lower(f.name) == wanted; },
  };
  const model::Account* account = working_account(session);
  for (const Match& match : matches) {
    std::optional<model::FolderId> first;
    for (const model::Folder& f : data.folders) {
      if (!match(f)) continue;
      if (account != nullptr && f.account == account->id) return f.id;
      if (!first) first = f.id;
    }
    if (first) return first;
  }
  return std::nullopt;
}

std::expected<model::FolderId, CommandError> folder_arg(const Session& session,
                                                        const base::JsonValue& args) {
  model::FolderId folder = session.current_folder;
  if (const base::JsonValue* value = arg_member(args, "folder"); value && !value->is_null()) {
    std::optional<model::FolderId> found = resolve_folder_ref(session, *value);
    if (!found) {
      return std::unexpected(
          bad_params("no such folder: " + base::to_json(*value).value_or(std::string())));
    }
    folder = *found;
  }
  if (!session.data.folders.contains(folder)) {
    return std::unexpected(not_available("no folder is selected"));
  }
  return folder;
}

}  // namespace qm::engine
