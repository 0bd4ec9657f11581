// SMTP replies and EHLO extensions: no crash; every whole reply has a code from 200 to 599,
// at most 1000 lines of valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "net/smtp/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net::smtp;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  SmtpReplyReader reader;
  while (!in.empty()) {
    const size_t lf = in.find('\n');
    std::string_view line = in.substr(0, lf);
    in = lf == std::string_view::npos ? std::string_view() : in.substr(lf + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!add_reply_line(reader, line)) {
      reader = SmtpReplyReader{};
      continue;
    }
    if (!reader.done) continue;
    const SmtpReply& reply = reader.reply;
    if (reply.code < 200 || reply.code > 599 || reply.lines.empty() ||
        reply.lines.size() > kMaxReplyLines)
      std::abort();
    for (const auto& text : reply.lines) {
      if (!qm::base::is_valid_utf8(text)) std::abort();
    }
    const SmtpExtensions ext = parse_ehlo_extensions(reply);
    if (ext.lines.size() + 1 != reply.lines.size()) std::abort();
    (void)smtp_reply_text(reply);
    reader = SmtpReplyReader{};
  }
  return 0;
}
