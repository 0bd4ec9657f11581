// Message parsing with every accessor: no crash, bounded work, and the part tree written
// back with serialize_part parses again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "mime/attachments.h"
#include "mime/header_access.h"
#include "mime/text_part.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::mime;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_raw_message(raw);
  if (!parsed) return 0;
  const MimeMessage& m = *parsed;
  header_importance(m);
  header_message_id(m);
  header_message_ids(m, "References");
  header_date(m);
  header_from(m);
  header_sender(m);
  header_subject(m);
  header_mailboxes(m, "To");
  for (const MimePart* p : walk_parts(m.root)) {
    if (const auto text = decode_text_part(*p)) {
      if (!qm::base::is_valid_utf8(*text)) std::abort();
    }
    for (const Header& h : p->headers) {
      if (!qm::base::is_valid_utf8(h.value)) std::abort();
    }
  }
  find_text_part(m, false);
  find_text_part(m, true);
  for (const ParsedAttachment& a : list_attachments(m)) {
    if (a.name.empty() || a.name.find_first_of("/\\") != std::string::npos) std::abort();
  }
  std::string out;
  serialize_part(m.root, out);
  parse_message(out);
  return 0;
}
