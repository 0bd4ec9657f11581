#include "model/message_class.h"

#include <algorithm>

#include "base/unicode.h"
#include "base/utf8.h"
#include "model/header_text.h"

namespace qm::model {
namespace {

struct ClassName {
  std::string_view message_class;
  std::string_view display;
};
constexpr ClassName kClasses[] = {
    {"IPM.Note", "Message"},
    {"IPM.Schedule.Meeting.Request", "Meeting Request"},
    {"IPM.Schedule.Meeting.Canceled", "Meeting Cancellation"},
    {"IPM.Schedule.Meeting.Resp", "Meeting Response"},
    {"IPM.Note.SMIME.MultipartSigned", "Signed Message"},
    {"IPM.Note.SMIME", "Encrypted Message"},
    {"REPORT.IPM.Note.DR", "Delivery Report"},
    {"REPORT.IPM.Note.NDR", "Undeliverable Report"},
    {"REPORT.IPM.Note.IPNRN", "Read Receipt"},
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string searched_text(const MailItem& item) {
  if (!item.raw) return base::to_lower(header_text(item));
  const std::string_view raw = *item.raw;
  return base::to_lower(raw.substr(0, std::min(raw.size(), kMessageClassScanBytes)));
}

bool has_calendar_attachment(const MailItem& item) {
  return std::any_of(item.attachments.begin(), item.attachments.end(), [](const AttachmentMeta& a) {
    const std::string type = base::ascii_lower(base::trim_white_space(a.mime_type));
    return type.starts_with("text/calendar") || type.starts_with("application/ics");
  });
}

// A header of the header text, unfolded: name lower-cased, value trimmed.
struct PlainHeader {
  std::string name;
  std::string value;
};

std::vector<PlainHeader> split_headers(std::string_view text) {
  std::vector<PlainHeader> headers;
  PlainHeader current;
  bool reading = false;  // a header is open and may be continued
  const auto close = [&] {
    if (reading && !current.name.empty()) headers.push_back(std::move(current));
    current = {};
    reading = false;
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!last && line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
      if (reading) {
        current.value += ' ';
        current.value += base::trim_white_space(line);
      }
    } else {
      close();
      const size_t colon = line.find(':');
      if (colon != std::string_view::npos) {
        current.name = base::ascii_lower(base::trim_white_space(line.substr(0, colon)));
        current.value = base::trim_white_space(line.substr(colon + 1));
        reading = true;
      }
    }
    if (last) break;
    pos = end + 1;
  }
  close();
  return headers;
}

}  // namespace

bool has_calendar_method(std::string_view lowered_text, std::string_view method) {
  for (std::string_view lead : {"method:", "method="}) {
    for (size_t at = lowered_text.find(lead); at != std::string_view::npos;
         at = lowered_text.find(lead, at + 1)) {
      if (lowered_text.substr(at + lead.size()).starts_with(method)) return true;
    }
  }
  return false;
}

std::string_view message_class(const MailItem& item) {
  const std::string t = searched_text(item);
  if (contains(t, "text/calendar") || has_calendar_attachment(item)) {
    if (has_calendar_method(t, "cancel")) return "IPM.Schedule.Meeting.Canceled";
    if (has_calendar_method(t, "reply") || has_calendar_method(t, "counter"))
      return "IPM.Schedule.Meeting.Resp";
    if (has_calendar_method(t, "request")) return "IPM.Schedule.Meeting.Request";
  }
  if (contains(t, "multipart/report")) {
    if (contains(t, "report-type=disposition-notification") ||
        contains(t, "report-type=\"disposition-notification\""))
      return "REPORT.IPM.Note.IPNRN";
    if (contains(t, "delivery-status"))
      return contains(t, "action: failed") ? "REPORT.IPM.Note.NDR" : "REPORT.IPM.Note.DR";
  }
  if (contains(t, "multipart/signed")) return "IPM.Note.SMIME.MultipartSigned";
  if (contains(t, "application/pkcs7-mime") || contains(t, "application/x-pkcs7-mime"))
    return "IPM.Note.SMIME";
  return "IPM.Note";
}

std::string_view class_display_name(std::string_view message_class) {
  for (const ClassName& c : kClasses) {
    if (base::equals_ignore_ascii_case(c.message_class, message_class)) return c.display;
  }
  return "Message";
}

bool is_automatic_reply(const MailItem& item) {
  const std::string subject = base::to_lower(base::trim_start_white_space(item.subject));
  for (std::string_view prefix : {"automatic reply:", "auto:", "autoreply:", "out of office"}) {
    if (subject.starts_with(prefix)) return true;
  }
  for (const PlainHeader& h : split_headers(header_text(item))) {
    if (h.name != "x-autoreply" && h.name != "x-autorespond" && h.name != "auto-submitted")
      continue;
    const std::string value = base::ascii_lower(base::trim_white_space(h.value));
    if (!value.empty() && value != "no") return true;
  }
  return false;
}

}  // namespace qm::model
