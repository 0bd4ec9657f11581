#pragma once

// Outgoing messages: the header list, the message id, the multipart structure (text,
// HTML, inline images, attachments), transfer encodings and boundaries.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mime/address.h"
#include "mime/error.h"
#include "mime/mail_date.h"
#include "mime/message.h"

namespace qm::mime {

struct OutgoingAttachment {
  std::string name;          // file name, may be empty
  std::string content_type;  // as the caller has it, parameters allowed, may be blank
  std::string data;
  std::optional<std::string> content_id;  // with or without brackets; "cid:" target
};

struct OutgoingMessage {
  std::optional<DateTime> date;  // absent: now, offset 0
  std::optional<Mailbox> from;
  std::optional<Mailbox> sender;
  std::vector<Address> reply_to;
  std::vector<Address> to;
  std::vector<Address> cc;
  std::vector<Address> bcc;  // written only with include_bcc
  std::string subject;
  std::optional<std::string> message_id;  // with or without brackets; absent: made
  std::vector<std::string> in_reply_to;
  std::vector<std::string> references;
  std::optional<std::string> importance;  // "low" or "high" act, any case
  std::optional<std::string> text;
  std::optional<std::string> html;
  std::vector<OutgoingAttachment> attachments;
  std::vector<Header> extra_headers;
  bool include_bcc = false;
};

// The complete message with CR LF line ends; the clock dates a record without a date. Never fails: an address that could add or
// change a recipient (see check_address) is left out, as are unusable extra headers.
std::string build_message(const OutgoingMessage& message,
                          const base::Clock& clock = base::system_clock());
// The same, but an unusable address is refused with InvalidAddress instead of being
// left out. Callers that take addresses from people or files use this one.
std::expected<std::string, MimeError> build_message_checked(
    const OutgoingMessage& message, const base::Clock& clock = base::system_clock());

// Takes the next value of the process-wide counter behind every message id.
uint64_t take_message_counter();
// A new message id without brackets, unique within the process (shared counter) and
// across processes (a random component): time in hex, a hash of time, subject, sender
// address and counter, the counter, the random part, "@" and the sender's domain.
std::string make_message_id(const OutgoingMessage& message, int64_t time);
// The id for given counter and random part; make_message_id supplies both.
std::string format_message_id(const OutgoingMessage& message, int64_t time, uint64_t counter,
                              uint64_t nonce);
// The domain of made ids when the sender gives none.
inline constexpr std::string_view kDefaultIdDomain = "quillmere.invalid";

}  // namespace qm::mime
