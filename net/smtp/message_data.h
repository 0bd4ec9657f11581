#pragma once

// The message data of an SMTP transaction (RFC 5321 section 4.5.2): line ends made CR LF,
// dot-stuffing, the end marker, and the size announced with SIZE.

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::net::smtp {

// Every line end (CR LF, lone CR, lone LF) as CR LF, a "." opening a line doubled, a final
// CR LF added when missing, then ".\r\n". An empty message is the end marker alone.
std::string dot_stuff_message(std::string_view message);

// The payload's length without the added dots and the end marker.
uint64_t message_size_crlf(std::string_view message);

// The bytes before the first line that is empty or a lone CR; the whole message when none.
std::string_view header_section(std::string_view message);

}  // namespace qm::net::smtp
