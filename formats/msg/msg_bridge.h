#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "formats/format_error.h"
#include "formats/msg/msg_item.h"
#include "mime/address.h"
#include "model/ids.h"
#include "model/mail_item.h"

// .msg files and stored messages: import makes a raw Internet message of the item and a
// mail item of that; export makes an item of a stored message and its raw bytes.
namespace qm::formats {

// The mail item of a .msg file, filed in `folder`. Fails where the file does not read, and
// when the item's message would be larger than a stored message may be.
std::expected<model::MailItem, FormatError> import_msg(std::string_view bytes,
                                                       model::FolderId folder,
                                                       base::DateTime fallback_time);

// The .msg file of a stored message (its raw bytes in `raw` when it has them).
std::expected<std::string, FormatError> export_msg(const model::MailItem& mail);

// The raw message of an item; embedded messages below depth 8 become message parts.
std::string msg_item_to_raw(const MsgItem& item, int depth);

std::expected<model::MailItem, FormatError> mail_item_from_msg(const MsgItem& item,
                                                               model::FolderId folder,
                                                               base::DateTime fallback_time);

MsgItem msg_item_from_mail(const model::MailItem& mail, int depth);

std::vector<mime::Address> recipients_to_addresses(const std::vector<mime::Mailbox>& mailboxes);

}  // namespace qm::formats
