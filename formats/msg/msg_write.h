#pragma once

#include <expected>
#include <string>

#include "formats/format_error.h"
#include "formats/msg/msg_item.h"

namespace qm::formats {

// The bytes of a .msg item file holding the item; an i/o error names a container refusal.
std::expected<std::string, FormatError> write_msg_file(const MsgItem& item);

}  // namespace qm::formats
