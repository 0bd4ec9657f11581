#include "model/folder_name.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "model/mailbox.h"

namespace qm::model {

namespace {

constexpr size_t kMaxFolderNameChars = 255;

bool has_control_character(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (base::is_control(base::decode_utf8(text, pos))) return true;
  }
  return false;
}

}  // namespace

std::expected<std::string, ModelError> check_folder_name(std::string_view text) {
  std::string_view name = base::trim_white_space(text);
  if (name.empty()) return std::unexpected(invalid_value("folder name is empty"));
  if (base::count_scalars(name) > kMaxFolderNameChars) {
    return std::unexpected(invalid_value("folder name is too long"));
  }
  if (name.find('\\') != std::string_view::npos) {
    return std::unexpected(invalid_value("folder names cannot contain a backslash (\\)"));
  }
  if (has_control_character(name)) {
    return std::unexpected(invalid_value("folder name contains control characters"));
  }
  return std::string(name);
}

bool sibling_name_taken(const Mailbox& mailbox, AccountId account, std::optional<FolderId> parent,
                        std::string_view name, std::optional<FolderId> leave_out) {
  std::string wanted = base::to_lower(name);
  for (const Folder& folder : mailbox.folders) {
    if (folder.account != account || folder.parent != parent || folder.id == leave_out) continue;
    if (base::to_lower(folder.name) == wanted) return true;
  }
  return false;
}

}  // namespace qm::model
