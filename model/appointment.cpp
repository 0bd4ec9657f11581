#include "model/appointment.h"

#include "base/unicode.h"

namespace qm::model {

std::optional<std::string> appointment_time_zone(const Appointment& appointment) {
  if (!appointment.tz) return std::nullopt;
  const std::string_view name = base::trim_white_space(*appointment.tz);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

}  // namespace qm::model
