#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "mime/address.h"
#include "model/mail_item.h"

namespace qm::formats {

enum class MsgBodyFormat { Html, Plain, Rtf };

struct MsgItem;

struct MsgAttachment {
  std::string name;
  std::string mime_type;
  std::optional<std::string> content_id;  // without angle brackets
  // The attachment's bytes, or an embedded message.
  std::variant<std::string, std::shared_ptr<MsgItem>> content;
  bool inline_part = false;  // "inline"
};

// One message as a .msg item file carries it.
struct MsgItem {
  std::optional<base::DateTime> sent;
  std::optional<base::DateTime> received;
  std::optional<base::DateTime> created;
  std::string message_class = "IPM.Note";
  std::string subject;
  std::vector<mime::Mailbox> to, cc, bcc;
  std::vector<std::string> in_reply_to;
  std::vector<std::string> references;
  std::vector<std::string> categories;
  std::vector<MsgAttachment> attachments;
  std::optional<mime::Mailbox> from;
  std::optional<mime::Mailbox> sender;
  std::optional<std::string> message_id;  // without angle brackets
  std::optional<std::string> body;
  std::optional<std::string> html;
  std::optional<std::string> rtf;  // decompressed
  std::optional<std::string> transport_headers;
  bool read = false;
  bool unsent = false;
  model::Importance importance = model::Importance::Normal;
  MsgBodyFormat body_format = MsgBodyFormat::Plain;
  model::Sensitivity sensitivity = model::Sensitivity::Normal;
};

inline constexpr int kMaxMsgDepth = 8;

}  // namespace qm::formats
