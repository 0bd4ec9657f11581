#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "formats/format_error.h"
#include "formats/msg/msg_item.h"
#include "formats/msg/property_set.h"

namespace qm::formats {

// The item of a .msg file. Errors: too large (64 MiB), "not a compound file", the
// container's own refusal, "no property stream (...)", "damaged compound file".
std::expected<MsgItem, FormatError> open_msg_file(std::string_view bytes);

// The item in one storage; never fails (missing parts are left out).
MsgItem read_msg_item(MsgReadContext& context, std::string_view path, size_t header_size, int depth,
                      std::optional<uint16_t> keywords_id, uint32_t default_code_page);

// A mailbox from a display name and an SMTP or other e-mail address.
std::optional<mime::Mailbox> mailbox_from_properties(const std::optional<std::string>& name,
                                                     const std::optional<std::string>& smtp,
                                                     const std::optional<std::string>& email);

// A file name (without extension) for an embedded message's subject; never empty.
std::string subject_file_name(std::string_view subject);

}  // namespace qm::formats
