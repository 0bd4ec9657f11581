#include "mcp/folder_arg.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "base/unicode.h"
#include "engine/navigation.h"
#include "engine/session.h"
#include "model/folder_tree.h"

namespace qm::mcp {

namespace {

bool is_mail_or_unknown(const FolderEntry& entry) {
  return entry.kind == "Mail" || entry.kind.empty();
}

// Of the entries whose field (lower-cased) equals the text: the first mail folder, else
// the first of them.
template <typename Field>
std::optional<uint64_t> pick(std::span<const FolderEntry> folders, std::string_view text,
                             Field field) {
  const FolderEntry* first = nullptr;
  for (const FolderEntry& entry : folders) {
    if (base::to_lower(field(entry)) != text) continue;
    if (is_mail_or_unknown(entry)) return entry.id;
    if (first == nullptr) first = &entry;
  }
  if (first != nullptr) return first->id;
  return std::nullopt;
}

}  // namespace

std::optional<uint64_t> parse_plus_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return id;
}

base::JsonValue folder_entry_json(const FolderEntry& entry) {
  return base::JsonObject{
      {"id", entry.id}, {"kind", entry.kind}, {"name", entry.name}, {"path", entry.path}};
}

std::vector<FolderEntry> headless_all_folders(const engine::Session& session) {
  const model::Mailbox& data = session.data;
  std::optional<model::AccountId> default_account;
  for (const model::Account& account : *data.accounts) {
    if (account.is_default) {
      default_account = account.id;
      break;
    }
  }
  struct Marked {
    bool other = false;  // false: a folder of the default account
    FolderEntry entry;
  };
  std::vector<Marked> marked;
  marked.reserve(data.folders.size());
  for (auto it = data.folders.begin(); it != data.folders.end(); ++it) {
    const model::Folder& folder = *it;
    marked.push_back({default_account && folder.account != *default_account,
                      FolderEntry{it.key(), folder.name, model::folder_path_text(data, it.key()),
                                  std::string(engine::folder_kind_name(folder.kind))}});
  }
  std::stable_sort(marked.begin(), marked.end(), [](const Marked& a, const Marked& b) {
    if (a.other != b.other) return !a.other;
    if (a.entry.path != b.entry.path) return a.entry.path < b.entry.path;
    return a.entry.id < b.entry.id;
  });
  std::vector<FolderEntry> entries;
  entries.reserve(marked.size());
  for (Marked& m : marked) entries.push_back(std::move(m.entry));
  return entries;
}

std::expected<uint64_t, std::string> resolve_folder_arg(std::span<const FolderEntry> folders,
                                                        const base::JsonValue& arg) {
  if (const auto id = arg.as_u64()) return *id;
  const std::string* given = arg.as_string();
  if (given == nullptr) {
    return std::unexpected("`folder` must be a folder id (number) or a folder name/path (string)");
  }
  std::string text(base::trim_white_space(*given));
  std::replace(text.begin(), text.end(), '/', '\\');
  const size_t first = text.find_first_not_of('\\');
  text = first == std::string::npos ? std::string() : text.substr(first);
  text.erase(text.find_last_not_of('\\') + 1);
  text = base::to_lower(text);
  if (text.empty()) return std::unexpected("`folder` is empty");
  if (auto id = pick(folders, text, [](const FolderEntry& e) { return e.path; })) return *id;
  if (auto id = pick(folders, text, [](const FolderEntry& e) { return e.name; })) return *id;
  if (auto id = parse_plus_decimal(text)) return *id;
  std::string paths;
  size_t listed = 0;
  for (const FolderEntry& entry : folders) {
    if (!is_mail_or_unknown(entry)) continue;
    if (listed == 40) break;
    if (listed++ > 0) paths += ", ";
    paths += entry.path;
  }
  return std::unexpected(fmt::format("no folder named `{}` (folders: {})", *given, paths));
}

}  // namespace qm::mcp
