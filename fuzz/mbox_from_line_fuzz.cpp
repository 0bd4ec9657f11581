// Separator lines from outside files: no crash, results within their bounds, and a time
// written by the mbox writer reads back as itself (from year 1000 on: earlier years have
// fewer than four digits, which a separator's year must have).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mailfiles/mbox_reader.h"
#include "mailfiles/mbox_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mailfiles;
  const std::string text =
      qm::base::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  const FromLine line = parse_from_line(text);
  if (line.sender) {
    if (line.sender->empty() || qm::base::count_scalars(*line.sender) > kMaxFromLineSender)
      std::abort();
  }
  if (line.date) {
    if (line.date->unix < kEarliestMboxSeconds || line.date->unix > qm::base::kMaxUnixYear9999)
      std::abort();
    if (line.date->offset_min < -1080 || line.date->offset_min > 1080) std::abort();
  }

  if (size >= 8) {
    int64_t seconds = 0;
    std::memcpy(&seconds, data, sizeof seconds);
    const int64_t year_1000 = *qm::base::days_from_civil(1000, 1, 1) * qm::base::kSecondsPerDay;
    const int64_t clamped = std::clamp(seconds, year_1000, qm::base::kMaxUnixYear9999);
    const FromLine written = parse_from_line("From s " + asctime_text(clamped));
    if (!written.date || written.date->unix != clamped || written.sender != "s") std::abort();
  }
  return 0;
}
