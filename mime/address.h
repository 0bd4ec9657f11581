#pragma once

#include <optional>
#include <string>

namespace qm::mime {

// One e-mail address with its display name. (The data set is also called a mailbox;
// that one lives in qm::model.)
struct Mailbox {
  std::optional<std::string> name;  // display name, none when the address has none
  std::string addr;                 // the address itself

  friend bool operator==(const Mailbox&, const Mailbox&) = default;
};

}  // namespace qm::mime
