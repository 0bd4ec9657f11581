#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm::mailfiles {

// "Thu Jan  1 00:00:00 1970": the UTC time of a separator line, clamped to the years 1
// to 9999.
std::string asctime_text(int64_t unix_seconds);

// Appends one message in mbox form: "From <sender> <asctime>" (white space and control
// characters of the sender made "_", at most 256 characters, "MAILER-DAEMON" when
// empty), the message with LF line ends and every line that reads as a separator after
// stripping its ">" quoted with one more ">", a line end after the last line, and the
// blank line that ends the message.
void write_mbox_message(std::string& out, std::string_view sender, int64_t unix_seconds,
                        std::string_view bytes);

}  // namespace qm::mailfiles
