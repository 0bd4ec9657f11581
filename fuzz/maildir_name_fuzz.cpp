// Maildir file names from outside folders: the flags and the delivery time never fail,
// the time stays within its bounds, and a name made of a time and flags gives them back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "base/date_time.h"
#include "mailfiles/import_maildir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mailfiles;
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  (void)maildir_flags(name);
  if (const auto time = maildir_delivery_time(name)) {
    if (time->unix < 1 || time->unix > qm::base::kMaxUnixYear9999 || time->offset_min != 0) {
      std::abort();
    }
  }

  if (size >= 2) {
    const int64_t seconds = 1 + (data[0] << 8 | data[1]) * 3'860'000LL;  // up to 9986
    MessageFlags flags;
    std::string letters;
    const std::string_view all = "DFPRST";
    for (size_t i = 0; i < all.size(); ++i) {
      if ((data[size - 1] >> i & 1) != 0) letters += all[i];
    }
    flags.draft = letters.find('D') != std::string::npos;
    flags.flagged = letters.find('F') != std::string::npos;
    flags.passed = letters.find('P') != std::string::npos;
    flags.replied = letters.find('R') != std::string::npos;
    flags.seen = letters.find('S') != std::string::npos;
    flags.trashed = letters.find('T') != std::string::npos;
    const std::string made = fmt::format("{}.M1P2.host:2,{}", seconds, letters);
    const auto time = maildir_delivery_time(made);
    if (!time || time->unix != seconds || maildir_flags(made) != flags) std::abort();
  }
  return 0;
}
