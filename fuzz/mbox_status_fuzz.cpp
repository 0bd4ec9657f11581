// Status and X-Status headers of mbox messages: any header block applies without failing,
// and applying it twice changes nothing more.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mailfiles/mbox_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  model::MailItem item;
  item.received = base::DateTime{1'700'000'000, 60};
  mailfiles::apply_mbox_status(bytes, item);
  model::MailItem again = item;
  mailfiles::apply_mbox_status(bytes, again);
  if (!(again == item)) std::abort();
  return 0;
}
