#include "net/smtp/message_data.h"

namespace qm::net::smtp {

std::string dot_stuff_message(std::string_view message) {
  std::string out;
  out.reserve(message.size() + message.size() / 64 + 8);
  bool line_start = true;
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
      line_start = true;
    } else if (c == '\n') {
      out += "\r\n";
      line_start = true;
    } else {
      if (c == '.' && line_start) out += '.';
      out += c;
      line_start = false;
    }
  }
  if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
  out += ".\r\n";
  return out;
}

uint64_t message_size_crlf(std::string_view message) {
  uint64_t size = 0;
  bool ended = false;
  for (size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
      size += 2;
      ended = true;
    } else {
      ++size;
      ended = false;
    }
  }
  if (!message.empty() && !ended) size += 2;
  return size;
}

std::string_view header_section(std::string_view message) {
  size_t line = 0;
  while (line < message.size()) {
    const size_t lf = message.find('\n', line);
    if (lf == std::string_view::npos) break;
    const std::string_view text = message.substr(line, lf - line);
    if (text.empty() || text == "\r") return message.substr(0, line);
    line = lf + 1;
  }
  return message;
}

}  // namespace qm::net::smtp
