#include "model/mail_item.h"

#include <fmt/format.h>

#include "base/unicode.h"
#include "model/html_text.h"
#include "model/text_helpers.h"

namespace qm::model {
namespace {

bool has_visible_text(const std::optional<std::string>& text) {
  return text && !base::trim_white_space(*text).empty();
}

}  // namespace

std::string body_plain_text(const MailItem& item) {
  const Body& body = item.body;
  if (body.text && (has_visible_text(body.text) || !body.html)) return *body.text;
  if (body.html) return html_to_plain_text(*body.html);
  return {};
}

std::string preview_text(const std::optional<std::string>& text,
                         const std::optional<std::string>& html) {
  if (has_visible_text(text)) return collapse_whitespace(*text, kPreviewChars);
  if (html) return collapse_whitespace(html_to_plain_text(*html), kPreviewChars);
  return {};
}

MailItem refresh_preview(MailItem item) {
  item.preview = preview_text(item.body.text, item.body.html);
  return item;
}

std::string mail_size_text(const MailItem& item) {
  constexpr uint64_t kKilobyte = 1024;
  uint64_t kb = item.size / kKilobyte + (item.size % kKilobyte != 0 ? 1 : 0);
  if (kb == 0) kb = 1;
  return fmt::format("{} KB", kb);
}

}  // namespace qm::model
