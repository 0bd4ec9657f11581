// The IMAP response parser: no crash, texts come out as valid UTF-8, and the mailbox-name
// and sequence-set readers agree with their writers.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "net/imap/mailbox_name.h"
#include "net/imap/response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net::imap;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  auto response = parse_imap_response(in);
  if (response) {
    if (const auto* tagged = std::get_if<TaggedResponse>(&*response)) {
      if (!qm::base::is_valid_utf8(tagged->text) || !qm::base::is_valid_utf8(tagged->tag))
        std::abort();
    } else if (const auto* u = std::get_if<UntaggedResponse>(&*response)) {
      if (const auto* other = std::get_if<untagged::Other>(&u->data);
          other && !qm::base::is_valid_utf8(other->text)) {
        std::abort();
      }
      if (const auto* vanished = std::get_if<Vanished>(&u->data)) {
        if (parse_seq_set(format_seq_set(vanished->uids)) != vanished->uids) std::abort();
      }
    }
    (void)debug_string(*response);
  }
  const std::string text = qm::base::to_valid_utf8(in);
  if (decode_mailbox_utf7(encode_mailbox_utf7(text)) != text) std::abort();
  if (!qm::base::is_valid_utf8(decode_mailbox_utf7(in)) && qm::base::is_valid_utf8(in))
    std::abort();
  return 0;
}
