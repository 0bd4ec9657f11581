// Address lists: no crash within the limits; a mailbox whose address passes the writing
// check is written so that it reads back as exactly that mailbox, name and address.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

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
  // A mailbox that is safe to write comes back as the same mailbox.
  for (const Address& a : list) {
    for (const Mailbox& mb : address_to_mailboxes(a)) {
      if (!check_address(mb.addr)) continue;
      const auto again = parse_address_list(encode_mailbox(mb, true));
      if (again.size() != 1) std::abort();
      const auto* back = std::get_if<Mailbox>(&again[0]);
      if (back == nullptr || *back != mb) std::abort();
    }
  }
  return 0;
}
