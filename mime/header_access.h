#pragma once

// Typed readers of a parsed message's top-level headers. Names match ignoring ASCII
// case; none of them fails.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mime/address.h"
#include "mime/mail_date.h"
#include "mime/message.h"

namespace qm::mime {

// "high", "low", or nothing for normal and unknown values.
std::optional<std::string> header_importance(const MimeMessage& message);
std::optional<std::string> header_message_id(const MimeMessage& message);
std::vector<std::string> header_message_ids(const MimeMessage& message, std::string_view name);
// The ids of a References, In-Reply-To or Message-ID value, without brackets.
std::vector<std::string> parse_message_ids(std::string_view value);
std::optional<DateTime> header_date(const MimeMessage& message);
std::optional<Mailbox> header_from(const MimeMessage& message);
std::optional<Mailbox> header_sender(const MimeMessage& message);
// The first Subject, trimmed and decoded; empty without one.
std::string header_subject(const MimeMessage& message);
std::vector<Address> header_mailboxes(const MimeMessage& message, std::string_view name);
std::vector<Address> header_mailboxes(const std::vector<Header>& headers, std::string_view name);

}  // namespace qm::mime
