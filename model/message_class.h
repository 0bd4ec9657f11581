#pragma once

// The kind of a message (note, meeting request, receipt, signed message …) as rules
// single it out, and the test for automatic replies.

#include <string>
#include <string_view>

#include "model/mail_item.h"

namespace qm::model {

// Only this much of a raw message is searched for its class.
inline constexpr size_t kMessageClassScanBytes = 1048576;

// One of nine fixed class texts ("IPM.Note", "IPM.Schedule.Meeting.Request", …,
// "REPORT.IPM.Note.IPNRN"), found by substring tests on the lower-cased raw message (its
// first kMessageClassScanBytes) or, without raw bytes, on its rebuilt header text.
std::string_view message_class(const MailItem& item);

// "Message", "Meeting Request", … for a class given in any ASCII case; "Message" for
// any text that is not a class.
std::string_view class_display_name(std::string_view message_class);

// Whether the lower-cased text holds "method:" or "method=" directly followed by the
// (lower-case) method word.
bool has_calendar_method(std::string_view lowered_text, std::string_view method);

// Whether the message is an automatic reply: its subject starts with a typical prefix
// ("automatic reply:", "auto:", "autoreply:", "out of office"), or an X-Autoreply,
// X-Autorespond or Auto-Submitted header holds a value other than "no".
bool is_automatic_reply(const MailItem& item);

}  // namespace qm::model
