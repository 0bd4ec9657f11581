// Address lists: no crash within the limits; a mailbox whose address passes the writing
// check is written so that it reads back as exactly one mailbox with that address (white
// space aside, which an address cannot hold).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/address.h"

namespace {

std::string without_white(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    if (!qm::base::is_white_space(qm::base::decode_utf8(s, i))) out.append(s, start, i - start);
  }
  return out;
}

}  // namespace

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
      if (mbs.size() != 1 || without_white(mbs[0].addr) != without_white(mb.addr)) std::abort();
    }
  }
  return 0;
}
