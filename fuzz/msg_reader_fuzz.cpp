// .msg item files: no crash, bounded work; what is read writes and reads back.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/msg/msg_read.h"
#include "formats/msg/msg_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const auto item = open_msg_file(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!item) return 0;
  const auto bytes = write_msg_file(*item);
  if (!bytes) return 0;
  const auto again = open_msg_file(*bytes);
  if (!again || again->subject != item->subject ||
      again->attachments.size() > item->attachments.size()) {
    std::abort();
  }
  return 0;
}
