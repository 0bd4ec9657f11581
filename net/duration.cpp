#include "net/duration.h"

#include <limits>

namespace qm::net {

uint32_t duration_millis(Duration d) {
  constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
  if (d.seconds > kMax) return static_cast<uint32_t>(kMax);
  uint64_t ms = d.seconds * 1000 + d.nanos / 1000000;
  if (d.nanos % 1000000 != 0) ++ms;
  return static_cast<uint32_t>(ms > kMax ? kMax : ms);
}

std::chrono::steady_clock::time_point deadline_after(Duration d) {
  using namespace std::chrono;
  // Ten years stands for "never" and keeps the arithmetic far from overflow.
  constexpr uint64_t kFar = 315360000;
  const uint64_t seconds = d.seconds > kFar ? kFar : d.seconds;
  return steady_clock::now() + std::chrono::seconds(seconds) + nanoseconds(d.nanos);
}

}  // namespace qm::net
