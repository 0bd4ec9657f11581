#pragma once

// The header the reading pane and read windows show above a message: subject, sender
// with an initials badge and its colour, recipients, date, notices, attachments and
// categories; and the pictures its HTML body refers to by content id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::engine {

struct Session;

struct ReadingHeader {
  std::string subject;
  std::string from;  // "Name <address>", or the address alone
  std::string from_initials;
  uint8_t persona_color = 0;  // 0 to 15
  std::string to;
  std::string cc;
  std::string date;
  std::vector<std::string> info;
  std::vector<std::pair<std::string, std::string>> attachments;  // file name, size text
  std::vector<std::string> categories;

  friend bool operator==(const ReadingHeader&, const ReadingHeader&) = default;
};

// None when no message has the id.
std::optional<ReadingHeader> build_reading_header(const Session& session, model::ItemId id);

// The notices about a message: not sent yet, follow-up flag, importance, sensitivity,
// the last reply or forward.
std::vector<std::string> info_bar_lines(const Session& session, const model::MailItem& item);

// One or two upper-case letters: of the first and last word of the name, else the first
// letter or digit of the address; empty when there is none.
std::string name_initials(const std::optional<std::string>& name, std::string_view address);

// The colour (0 to 15) of the initials badge of an address: 5 for a blank address.
uint8_t persona_color(std::string_view address);

inline constexpr size_t kMaxInlineImages = 32;

// ("cid:" + content id, bytes) of the first 32 picture parts of the message that carry a
// content id. Empty when the message has no attachment with a content id, its source
// cannot be read or does not parse.
std::vector<std::pair<std::string, std::string>> inline_images(const Session& session,
                                                               model::ItemId id);

}  // namespace qm::engine
