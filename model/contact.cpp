#include "model/contact.h"

namespace qm::model {

std::string contact_full_name(const Contact& contact) {
  std::string out;
  for (const std::string* part : {&contact.title, &contact.first_name, &contact.middle_name,
                                  &contact.last_name, &contact.suffix}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ' ';
    out += *part;
  }
  return out;
}

}  // namespace qm::model
