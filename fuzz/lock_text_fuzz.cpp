// Lock files found on disk: reading any text never fails, a token is 1 to 128 bytes, and
// a lock as this system writes it reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "store/lock_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::store;
  const std::string text =
      qm::base::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  const LockInfo info = parse_lock_text(text);
  if (info.token && (info.token->empty() || info.token->size() > 128)) std::abort();

  // Our own lock: a pid and a time from the first bytes, a token of the digits and hyphens
  // that tokens are made of.
  if (size >= 12) {
    LockInfo ours;
    uint32_t pid = 0;
    int64_t time = 0;
    std::memcpy(&pid, data, sizeof pid);
    std::memcpy(&time, data + sizeof pid, sizeof time);
    ours.pid = pid;
    ours.time = time;
    std::string token;
    for (size_t i = 12; i < size && token.size() < 128; ++i) {
      token += static_cast<char>(data[i] % 11 == 10 ? '-' : '0' + data[i] % 11);
    }
    ours.token = token.empty() ? "0" : token;
    if (parse_lock_text(format_lock_text(ours)) != ours) std::abort();
  }
  return 0;
}
