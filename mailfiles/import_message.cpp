#include "mailfiles/import_message.h"

#include "base/log.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "mailfiles/import_targets.h"
#include "mime/message.h"
#include "model/mail_from_mime.h"

namespace qm::mailfiles {
namespace {

const std::string* first_value(const HeaderList& headers, std::string_view name) {
  for (const auto& [n, v] : headers) {
    if (base::equals_ignore_ascii_case(n, name)) return &v;
  }
  return nullptr;
}

model::MailItem header_scan_item(std::string_view bytes, base::DateTime fallback) {
  const HeaderList headers = scan_headers(bytes);
  model::MailItem item;
  if (const std::string* id = first_value(headers, "message-id")) {
    std::string_view bare = base::trim_white_space(*id);
    while (!bare.empty() && bare.front() == '<') bare.remove_prefix(1);
    while (!bare.empty() && bare.back() == '>') bare.remove_suffix(1);
    if (!bare.empty()) item.message_id = std::string(bare);
  }
  if (const std::string* subject = first_value(headers, "subject"))
    item.subject = base::truncate_scalars(*subject, kMaxScannedSubjectChars);
  item.received = fallback;
  item.size = bytes.size();
  return item;
}

}  // namespace

HeaderList scan_headers(std::string_view bytes) {
  HeaderList headers;
  size_t pos = 0;
  for (size_t lines = 0; lines < kMaxScannedHeaderLines && pos < bytes.size(); ++lines) {
    size_t end = bytes.find('\n', pos);
    std::string_view line = bytes.substr(pos, end == std::string_view::npos ? end : end - pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty()) break;
    const std::string text = base::to_valid_utf8(line);
    if (text.front() == ' ' || text.front() == '\t') {
      if (!headers.empty() && headers.back().second.size() < kMaxScannedValueBytes) {
        headers.back().second += ' ';
        headers.back().second += base::trim_white_space(text);
      }
      continue;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = base::trim_white_space(std::string_view(text).substr(0, colon));
    if (name.empty() || name.find(' ') != std::string_view::npos) continue;
    headers.emplace_back(
        std::string(name),
        std::string(base::trim_white_space(std::string_view(text).substr(colon + 1))));
  }
  return headers;
}

ImportedMessage import_raw_message(std::string_view bytes, model::FolderId folder,
                                   base::DateTime fallback_received) {
  ImportedMessage out;
  if (auto parsed = mime::parse_raw_message(bytes)) {
    out.item = model::mail_item_from_mime(*parsed, bytes, fallback_received);
  } else {
    base::log_debug(kImportTarget, "import: MIME parse failed ({}); using minimal header scan",
                    mime::format_mime_error(parsed.error()));
    out.parse_error = parsed.error();
    out.item = header_scan_item(bytes, fallback_received);
  }
  model::MailItem& item = out.item;
  if (!out.parse_error && item.subject.empty() && !item.message_id) {
    model::MailItem scanned = header_scan_item(bytes, fallback_received);
    item.subject = std::move(scanned.subject);
    item.message_id = std::move(scanned.message_id);
  }
  item.folder = folder;
  if (item.size == 0) item.size = bytes.size();
  if (!item.raw) item.raw = std::string(bytes);
  return out;
}

model::MailItem import_message(std::string_view bytes, model::FolderId folder,
                               base::DateTime fallback_received) {
  return import_raw_message(bytes, folder, fallback_received).item;
}

}  // namespace qm::mailfiles
