// The expiry date of a message's raw text on arbitrary bytes: no crash, and the same
// answer with the text cut after the first 64 KiB.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/rows/row_style.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  model::MailItem item;
  item.raw = std::string(reinterpret_cast<const char*>(data), size);
  const auto date = engine::expiry_date(item);
  item.raw->resize(std::min<size_t>(size, 65536));
  if (engine::expiry_date(item) != date) std::abort();
  return 0;
}
