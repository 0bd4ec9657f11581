#include "engine/reply_text.h"

#include <string>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::engine {

namespace {

bool opens_original(std::string_view line) {
  const std::string_view text = base::trim_start_white_space(line);
  if (text.empty()) return false;
  if (text.starts_with("From:") || text.starts_with("-----Original Message") ||
      text.starts_with(">")) {
    return true;
  }
  return text.starts_with("On ") && base::trim_end_white_space(text).ends_with("wrote:");
}

}  // namespace

std::string_view find_original_message_start(std::string_view body) {
  size_t start = 0;
  while (start < body.size()) {
    const size_t end = body.find('\n', start);
    const size_t next = end == std::string_view::npos ? body.size() : end + 1;
    if (opens_original(body.substr(start, next - start))) return body.substr(0, start);
    start = next;
  }
  return body;
}

bool mentions_attachment(std::string_view text) {
  constexpr std::string_view kWord = "attach";
  const std::string lower = base::to_lower(text);
  const std::string_view view = lower;
  char32_t before = U' ';
  for (size_t pos = 0; pos < view.size();) {
    if (!base::is_alphanumeric(before) && view.substr(pos).starts_with(kWord)) return true;
    before = base::decode_utf8(view, pos);
  }
  return false;
}

}  // namespace qm::engine
