#include "net/smtp/submit.h"

#include <algorithm>

#include <fmt/core.h>

#include "net/smtp/message_data.h"

namespace qm::net::smtp {
namespace {

bool has_high_byte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool is_valid_address(std::string_view address) {
  if (address.size() > 512) return false;
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7F || c == ' ' || c == '<' || c == '>') return false;
  }
  return true;
}

// The address with control characters, quotes and backslashes escaped.
std::string escaped(std::string_view address) {
  std::string out;
  for (unsigned char c : address) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\'':
        out += "\\'";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

SmtpSubmitError local_error(std::string message) {
  return SmtpSubmitError{
      .message = std::move(message), .rejected = {}, .cause = std::nullopt, .permanent = true};
}

// The checks made before anything is written; the first failure decides.
std::optional<SmtpSubmitError> check_envelope(const SmtpExtensions& ext, std::string_view sender,
                                              std::span<const std::string> recipients,
                                              std::string_view message, uint64_t size) {
  if (recipients.empty()) return local_error("no recipients");
  if (!is_valid_address(sender))
    return local_error(fmt::format("invalid address `{}`", escaped(sender)));
  for (const std::string& r : recipients) {
    if (!is_valid_address(r)) return local_error(fmt::format("invalid address `{}`", escaped(r)));
  }
  for (const std::string& r : recipients) {
    if (r.empty()) return local_error("empty recipient address");
  }
  if (ext.size_limit && *ext.size_limit != 0 && size > *ext.size_limit) {
    return local_error(
        fmt::format("message is {} bytes; the server accepts at most {}", size, *ext.size_limit));
  }
  if (has_high_byte(message) && !ext.eight_bit_mime && !ext.smtputf8)
    return local_error(
        "the message contains 8-bit data and the server does not accept it (no 8BITMIME)");
  const bool utf8_address =
      has_high_byte(sender) || std::any_of(recipients.begin(), recipients.end(),
                                           [](const auto& r) { return has_high_byte(r); });
  if (utf8_address && !ext.smtputf8)
    return local_error("the server does not accept internationalised addresses (SMTPUTF8)");
  if (has_high_byte(header_section(message)) && !ext.smtputf8)
    return local_error(
        "the message has UTF-8 header fields and the server does not accept them (no SMTPUTF8)");
  return std::nullopt;
}

std::string mail_from_line(const SmtpExtensions& ext, std::string_view sender,
                           std::span<const std::string> recipients, std::string_view message,
                           uint64_t size, const std::optional<DsnRequest>& dsn) {
  std::string line = fmt::format("MAIL FROM:<{}>", sender);
  if (ext.size_limit) line += fmt::format(" SIZE={}", size);
  const bool eight_bit = has_high_byte(message);
  if (eight_bit && ext.eight_bit_mime) line += " BODY=8BITMIME";
  const bool utf8 = has_high_byte(sender) || has_high_byte(header_section(message)) ||
                    std::any_of(recipients.begin(), recipients.end(),
                                [](const auto& r) { return has_high_byte(r); });
  if (utf8) line += " SMTPUTF8";
  if (dsn) {
    line += dsn->headers_only ? " RET=HDRS" : " RET=FULL";
    if (dsn->envelope_id) line += " ENVID=" + *dsn->envelope_id;
  }
  return line;
}

bool every_permanent(const std::vector<RejectedRecipient>& rejected) {
  return std::all_of(rejected.begin(), rejected.end(),
                     [](const RejectedRecipient& r) { return r.permanent; });
}

// The replies to MAIL FROM and to each RCPT TO; fewer recipient replies when MAIL FROM was
// refused without pipelining.
struct EnvelopeReplies {
  SmtpReply mail;
  std::vector<SmtpReply> rcpt;
};

std::expected<EnvelopeReplies, SmtpSubmitError> exchange_envelope(
    SmtpSession& session, const std::string& mail, const std::vector<std::string>& rcpts) {
  EnvelopeReplies replies;
  if (session.extensions.pipelining) {
    std::string batch = mail + "\r\n";
    for (const std::string& r : rcpts) batch += r + "\r\n";
    if (auto sent = send_bytes(session.connection, batch); !sent) {
      session.broken = true;
      return std::unexpected(smtp_error_from_net(std::move(sent.error())));
    }
    auto reply = read_smtp_reply(session);
    if (!reply) return std::unexpected(smtp_error_from_net(std::move(reply.error())));
    replies.mail = std::move(*reply);
    for (size_t i = 0; i < rcpts.size(); ++i) {
      auto r = read_smtp_reply(session);
      if (!r) return std::unexpected(smtp_error_from_net(std::move(r.error())));
      replies.rcpt.push_back(std::move(*r));
    }
    return replies;
  }
  auto reply = smtp_command(session, mail);
  if (!reply) return std::unexpected(smtp_error_from_net(std::move(reply.error())));
  replies.mail = std::move(*reply);
  if (!is_positive(replies.mail)) return replies;
  for (const std::string& line : rcpts) {
    auto r = smtp_command(session, line);
    if (!r) return std::unexpected(smtp_error_from_net(std::move(r.error())));
    replies.rcpt.push_back(std::move(*r));
  }
  return replies;
}

}  // namespace

std::optional<std::string> partial_delivery_text(const SmtpDelivery& delivery) {
  if (delivery.rejected.empty()) return std::nullopt;
  return fmt::format("sent to {} of {} recipients", delivery.accepted.size(),
                     delivery.accepted.size() + delivery.rejected.size());
}

std::string rcpt_to_line(std::string_view address, const std::optional<DsnRequest>& dsn) {
  if (!dsn) return fmt::format("RCPT TO:<{}>", address);
  if (has_high_byte(address))
    return fmt::format("RCPT TO:<{}> NOTIFY={}", address, notify_value(*dsn));
  return fmt::format("RCPT TO:<{}> NOTIFY={} ORCPT=rfc822;{}", address, notify_value(*dsn),
                     xtext_encode(address));
}

std::expected<void, NetError> smtp_rset(SmtpSession& session) {
  auto reply = smtp_command(session, "RSET");
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (!is_positive(*reply))
    return std::unexpected(net_error(NetErrorKind::Refused, smtp_reply_text(*reply)));
  return {};
}

SmtpSubmitError smtp_reply_error(std::string_view what, const SmtpReply& reply) {
  return SmtpSubmitError{.message = fmt::format("{}: {}", what, smtp_reply_text(reply)),
                         .rejected = {},
                         .cause = std::nullopt,
                         .permanent = reply.code >= 500};
}

SmtpSubmitError smtp_error_from_net(NetError error) {
  const NetErrorKind kind = error.kind;
  const bool permanent = kind == NetErrorKind::Auth || kind == NetErrorKind::Unsupported ||
                         kind == NetErrorKind::Plaintext || kind == NetErrorKind::InvalidInput;
  std::string text = format_net_error(error);
  return SmtpSubmitError{.message = std::move(text),
                         .rejected = {},
                         .cause = std::move(error),
                         .permanent = permanent};
}

std::expected<SmtpDelivery, SmtpSubmitError> smtp_send_message(
    SmtpSession& session, std::string_view sender, std::span<const std::string> recipients,
    std::string_view message) {
  StrippedSubmission stripped = strip_submission_headers(message);
  return smtp_send_envelope(session, sender, recipients, stripped.message, stripped.dsn);
}

std::expected<SmtpDelivery, SmtpSubmitError> smtp_send_envelope(
    SmtpSession& session, std::string_view sender, std::span<const std::string> recipients,
    std::string_view message, const std::optional<DsnRequest>& request) {
  if (session.broken) return std::unexpected(smtp_error_from_net(closed_error()));
  const uint64_t size = message_size_crlf(message);
  const SmtpExtensions& ext = session.extensions;
  if (auto refused = check_envelope(ext, sender, recipients, message, size))
    return std::unexpected(std::move(*refused));
  const std::string payload = dot_stuff_message(message);

  // Without DSN on the server the request is dropped: no parameter goes anywhere.
  const std::optional<DsnRequest> dsn = ext.dsn ? request : std::nullopt;
  const std::string mail = mail_from_line(ext, sender, recipients, message, size, dsn);
  std::vector<std::string> rcpts;
  for (const std::string& r : recipients) rcpts.push_back(rcpt_to_line(r, dsn));

  auto replies = exchange_envelope(session, mail, rcpts);
  if (!replies) return std::unexpected(std::move(replies.error()));
  if (!is_positive(replies->mail)) {
    (void)smtp_rset(session);
    return std::unexpected(smtp_reply_error("sender refused", replies->mail));
  }
  SmtpDelivery delivery;
  for (size_t i = 0; i < recipients.size(); ++i) {
    const SmtpReply& r = replies->rcpt[i];
    if (is_positive(r)) {
      delivery.accepted.push_back(recipients[i]);
    } else {
      delivery.rejected.push_back(RejectedRecipient{.address = recipients[i],
                                                    .text = joined_reply_lines(r),
                                                    .enhanced_status = r.enhanced_status,
                                                    .code = r.code,
                                                    .permanent = r.code >= 500});
    }
  }
  if (delivery.accepted.empty()) {
    (void)smtp_rset(session);
    const bool permanent = every_permanent(delivery.rejected);
    return std::unexpected(SmtpSubmitError{.message = "the server refused every recipient",
                                           .rejected = std::move(delivery.rejected),
                                           .cause = std::nullopt,
                                           .permanent = permanent});
  }

  auto data = smtp_command(session, "DATA");
  if (!data) return std::unexpected(smtp_error_from_net(std::move(data.error())));
  if (data->code != 354) {
    (void)smtp_rset(session);
    return std::unexpected(smtp_reply_error("DATA refused", *data));
  }
  if (auto sent = send_bytes(session.connection, payload); !sent) {
    session.broken = true;
    return std::unexpected(smtp_error_from_net(std::move(sent.error())));
  }
  if (auto waiting = set_read_timeout(session.connection, session.end_of_data_timeout); !waiting) {
    session.broken = true;
    return std::unexpected(smtp_error_from_net(std::move(waiting.error())));
  }
  auto final_reply = read_smtp_reply(session);
  (void)reset_read_timeout(session.connection);
  if (!final_reply) return std::unexpected(smtp_error_from_net(std::move(final_reply.error())));
  if (!is_positive(*final_reply))
    return std::unexpected(smtp_reply_error("message refused", *final_reply));
  return delivery;
}

}  // namespace qm::net::smtp
