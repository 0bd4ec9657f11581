#pragma once

// One message of the data set: received, imported, a draft, a sent copy or an item
// of the Outbox. Field order is the stored order.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "mime/address.h"
#include "model/ids.h"

namespace qm::model {

enum class BodyFormat { Html, PlainText, RichText };

struct Body {
  BodyFormat format = BodyFormat::Html;
  std::optional<std::string> text;
  std::optional<std::string> html;

  friend bool operator==(const Body&, const Body&) = default;
};

// Describes one attachment; its content lives in the raw message.
struct AttachmentMeta {
  std::string filename;
  std::string mime_type;  // type/subtype
  uint64_t size = 0;      // of the decoded content
  std::optional<std::string> content_id;
  bool is_inline = false;  // shown inside the body (stored as "inline")

  friend bool operator==(const AttachmentMeta&, const AttachmentMeta&) = default;
};

enum class Importance { Low, Normal, High };
enum class Sensitivity { Normal, Personal, Private, Confidential };
enum class MailFocus { Focused, Other };

struct FlagNone {
  friend bool operator==(const FlagNone&, const FlagNone&) = default;
};
// Flagged for follow-up, with the flag's text (for example from X-Message-Flag).
struct FlagFlagged {
  std::string label;
  std::optional<base::DateTime> start;
  std::optional<base::DateTime> due;
  std::optional<base::DateTime> reminder;

  friend bool operator==(const FlagFlagged&, const FlagFlagged&) = default;
};
struct FlagComplete {
  std::optional<base::DateTime> completed;

  friend bool operator==(const FlagComplete&, const FlagComplete&) = default;
};

// The follow-up flag of a message or contact.
struct FlagState : std::variant<FlagNone, FlagFlagged, FlagComplete> {
  using None = FlagNone;
  using Flagged = FlagFlagged;
  using Complete = FlagComplete;
  using variant::variant;
};

struct ReplyNone {
  friend bool operator==(const ReplyNone&, const ReplyNone&) = default;
};
struct Replied {
  base::DateTime at;
  friend bool operator==(const Replied&, const Replied&) = default;
};
struct RepliedAll {
  base::DateTime at;
  friend bool operator==(const RepliedAll&, const RepliedAll&) = default;
};
struct Forwarded {
  base::DateTime at;
  friend bool operator==(const Forwarded&, const Forwarded&) = default;
};

// The last reply or forward made on a message, with when it was made.
struct ReplyState : std::variant<ReplyNone, Replied, RepliedAll, Forwarded> {
  using None = ReplyNone;
  using variant::variant;
};

struct MailItem {
  ItemId id = 0;                          // 0 until inserted into the data set
  FolderId folder = 0;                    // 0 until filed
  std::optional<std::string> message_id;  // without angle brackets; never empty
  std::vector<std::string> in_reply_to;
  std::vector<std::string> references;
  std::string subject;
  std::optional<mime::Mailbox> from;
  std::optional<mime::Mailbox> sender;
  std::vector<mime::Mailbox> to;
  std::vector<mime::Mailbox> cc;
  std::vector<mime::Mailbox> bcc;
  std::vector<mime::Mailbox> reply_to;
  std::optional<base::DateTime> sent;  // the Date header
  base::DateTime received;
  uint64_t size = 0;  // of the whole raw message in bytes
  bool read = false;
  Importance importance = Importance::Normal;
  Sensitivity sensitivity = Sensitivity::Normal;
  FlagState flag;
  std::vector<std::string> categories;
  std::vector<AttachmentMeta> attachments;
  std::string preview;  // derived from body by preview_text
  Body body;
  bool is_draft = false;
  ReplyState response;
  MailFocus focus = MailFocus::Focused;
  std::optional<uint64_t> conversation;
  bool ignored = false;
  std::optional<std::string> remote_id;  // the id on the account's server
  std::optional<std::string> blob;       // key of the raw message in the blob folder
  std::optional<std::string> raw;        // the raw bytes held in memory; never stored

  friend bool operator==(const MailItem&, const MailItem&) = default;
};

// The body as plain text: the text part unless it is blank and an HTML part exists,
// then the HTML's plain text; the empty text when the body has neither.
std::string body_plain_text(const MailItem& item);

// The message-list preview of a body: whitespace collapsed to single blanks, at most
// kPreviewChars characters, never ending in a blank.
inline constexpr size_t kPreviewChars = 255;
std::string preview_text(const std::optional<std::string>& text,
                         const std::optional<std::string>& html);

// The item with `preview` recomputed from its body.
MailItem refresh_preview(MailItem item);

// The size column: whole kilobytes rounded up, at least 1 ("1 KB", "2 KB").
std::string mail_size_text(const MailItem& item);

}  // namespace qm::model
