#pragma once

// Submitting one message over an open session: the internal fields are stripped and the
// delivery-status request read, the envelope and the message are checked against what the
// server announced, then MAIL FROM (SIZE, BODY=8BITMIME, SMTPUTF8, RET, ENVID), one RCPT
// TO per recipient (NOTIFY, ORCPT), pipelined when offered, and DATA.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/net_error.h"
#include "net/smtp/session.h"
#include "net/smtp/submission_headers.h"

namespace qm::net::smtp {

struct RejectedRecipient {
  std::string address;
  std::string text;  // the reply's lines joined by blanks
  std::optional<std::string> enhanced_status;
  uint16_t code = 0;
  bool permanent = false;  // code 500 or more

  friend bool operator==(const RejectedRecipient&, const RejectedRecipient&) = default;
};

// A message the server took: to every recipient, or to `accepted` only when some were
// refused. Either way it went out and must not be sent again to the accepted addresses.
struct SmtpDelivery {
  std::vector<std::string> accepted;
  std::vector<RejectedRecipient> rejected;
};

// "sent to {} of {} recipients" when some recipients were refused; nothing otherwise.
std::optional<std::string> partial_delivery_text(const SmtpDelivery& delivery);

// A message that did not go out.
struct SmtpSubmitError {
  std::string message;
  std::vector<RejectedRecipient> rejected;  // filled for "the server refused every recipient"
  std::optional<NetError> cause;
  bool permanent = false;
};

// Submits one message as the compose side filed it. The failures are SmtpSubmitError
// values with the texts "no recipients", "invalid address `{}`", "empty recipient address",
// "message is {} bytes; the server accepts at most {}", the 8-bit and SMTPUTF8 refusals,
// "sender refused: {reply}", "the server refused every recipient", "DATA refused: {reply}",
// "message refused: {reply}", or the text of a network error. The local checks come before
// anything is written. A refused envelope or DATA is followed by RSET.
std::expected<SmtpDelivery, SmtpSubmitError> smtp_send_message(
    SmtpSession& session, std::string_view sender, std::span<const std::string> recipients,
    std::string_view message);

// The same for a message without internal fields and its request.
std::expected<SmtpDelivery, SmtpSubmitError> smtp_send_envelope(
    SmtpSession& session, std::string_view sender, std::span<const std::string> recipients,
    std::string_view message, const std::optional<DsnRequest>& dsn);

// "RCPT TO:<{}>", with " NOTIFY={} ORCPT=rfc822;{}" under a request (no ORCPT for an
// address that is not ASCII).
std::string rcpt_to_line(std::string_view address, const std::optional<DsnRequest>& dsn);

// "RSET"; Refused with the reply text unless 2xx.
std::expected<void, NetError> smtp_rset(SmtpSession& session);

// "{what}: {reply}", permanent for codes of 500 and more.
SmtpSubmitError smtp_reply_error(std::string_view what, const SmtpReply& reply);

// The error's text with the error as cause; permanent for Auth, Unsupported, Plaintext
// and InvalidInput.
SmtpSubmitError smtp_error_from_net(NetError error);

}  // namespace qm::net::smtp
