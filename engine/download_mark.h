#pragma once

#include <cstdint>

namespace qm::engine {

// A message the user marked in a headers-only folder, for the next send/receive.
enum class DownloadMark : uint8_t {
  Download,      // "Marked to Download"
  DownloadCopy,  // "Marked to Download Message Copy"
};

}  // namespace qm::engine
