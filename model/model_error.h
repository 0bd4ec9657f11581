#pragma once

#include <cstdint>
#include <string>

#include "model/ids.h"

namespace qm::model {

enum class ModelErrorKind { NoSuchFolder, NoSuchItem, NoSuchAccount, NotAllowed, InvalidValue };

// The error of every data-model operation that can fail. The three "no such"
// kinds carry the id, the other two a reason text worded by the operation.
struct ModelError {
  ModelErrorKind kind = ModelErrorKind::InvalidValue;
  uint64_t id = 0;     // the missing folder, item or account
  std::string reason;  // why the operation was refused or the value rejected

  friend bool operator==(const ModelError&, const ModelError&) = default;
};

ModelError no_such_folder(FolderId id);
ModelError no_such_item(ItemId id);
ModelError no_such_account(AccountId id);
ModelError not_allowed(std::string reason);
ModelError invalid_value(std::string reason);

// The user-facing text: "no such folder FolderId(7)", "operation not allowed: …",
// "invalid value: …".
std::string fmt_model_error(const ModelError& error);

}  // namespace qm::model
