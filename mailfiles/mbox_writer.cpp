#include "mailfiles/mbox_writer.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mailfiles/mbox_reader.h"
#include "model/date_text.h"

namespace qm::mailfiles {
namespace {

constexpr size_t kMaxSenderChars = 256;

std::string separator_sender(std::string_view sender) {
  std::string out;
  size_t count = 0;
  for (size_t pos = 0; pos < sender.size() && count < kMaxSenderChars; ++count) {
    const char32_t c = base::decode_utf8(sender, pos);
    if (base::is_white_space(c) || base::is_control(c))
      out += '_';
    else
      base::append_utf8(out, c);
  }
  return out.empty() ? std::string("MAILER-DAEMON") : out;
}

// Whether the line is zero or more ">" followed by "From ".
bool needs_quote(std::string_view line) {
  const size_t n = line.find_first_not_of('>');
  return n != std::string_view::npos && line.substr(n).starts_with("From ");
}

}  // namespace

std::string asctime_text(int64_t unix_seconds) {
  const int64_t s = std::clamp(unix_seconds, kEarliestMboxSeconds, base::kMaxUnixYear9999);
  const base::CivilTime t = base::civil_from_unix(base::DateTime{s, 0}, 0);
  return fmt::format("{} {} {:2} {:02}:{:02}:{:02} {}", model::short_weekday_name(t.weekday),
                     model::month_name(t.month).substr(0, 3), t.day, t.hour, t.minute, t.second,
                     t.year);
}

void write_mbox_message(std::string& out, std::string_view sender, int64_t unix_seconds,
                        std::string_view bytes) {
  out += "From ";
  out += separator_sender(sender);
  out += ' ';
  out += asctime_text(unix_seconds);
  out += '\n';
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t lf = bytes.find('\n', pos);
    std::string_view line = bytes.substr(pos, lf == std::string_view::npos ? lf : lf - pos);
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    if (needs_quote(line)) out += '>';
    out += line;
    out += '\n';  // also after a last line that had no line end
  }
  out += '\n';
}

}  // namespace qm::mailfiles
