#include "model/model_error.h"

#include <fmt/format.h>

#include <utility>

namespace qm::model {

ModelError no_such_folder(FolderId id) {
  return {ModelErrorKind::NoSuchFolder, id, {}};
}
ModelError no_such_item(ItemId id) {
  return {ModelErrorKind::NoSuchItem, id, {}};
}
ModelError no_such_account(AccountId id) {
  return {ModelErrorKind::NoSuchAccount, id, {}};
}
ModelError not_allowed(std::string reason) {
  return {ModelErrorKind::NotAllowed, 0, std::move(reason)};
}
ModelError invalid_value(std::string reason) {
  return {ModelErrorKind::InvalidValue, 0, std::move(reason)};
}

std::string fmt_model_error(const ModelError& error) {
  switch (error.kind) {
    case ModelErrorKind::NoSuchFolder:
      return fmt::format("no such folder FolderId({})", error.id);
    case ModelErrorKind::NoSuchItem:
      return fmt::format("no such item ItemId({})", error.id);
    case ModelErrorKind::NoSuchAccount:
      return fmt::format("no such account AccountId({})", error.id);
    case ModelErrorKind::NotAllowed:
      return "operation not allowed: " + error.reason;
    case ModelErrorKind::InvalidValue:
      return "invalid value: " + error.reason;
  }
  return "invalid value: " + error.reason;
}

}  // namespace qm::model
