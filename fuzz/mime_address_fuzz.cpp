// Address lists: no crash within the limits; what we write for parsed addresses parses
// again to the same number of mailboxes with the same addresses.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "mime/address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mime;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (!qm::base::is_valid_utf8(in)) return 0;
  const auto list = parse_address_list(in);
  parse_first_mailbox(in);
  if (list.size() > 10'000) std::abort();
  for (bool words : {true, false}) {
    const std::string text = encode_mailbox_list(list, words);
    if (!qm::base::is_valid_utf8(text)) std::abort();
  }
  // A mailbox whose address is safe to write comes back with that address.
  for (const Address& a : list) {
    for (const Mailbox& mb : address_to_mailboxes(a)) {
      if (!check_address(mb.addr)) continue;
      const auto again = parse_address_list(encode_mailbox(mb, true));
      if (again.size() != 1) std::abort();
      const auto mbs = address_to_mailboxes(again[0]);
      if (mbs.size() != 1 || mbs[0].addr != mb.addr) std::abort();
    }
  }
  return 0;
}
