#include "net/smtp/reply.h"

#include <fmt/core.h>

#include "base/utf8.h"

namespace qm::net::smtp {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Three digits, or "+" and two digits, as a number; nothing otherwise.
std::optional<uint16_t> read_code(std::string_view head) {
  if (head.size() != 3) return std::nullopt;
  uint16_t value = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (i == 0 && head[0] == '+') continue;
    if (!is_digit(head[i])) return std::nullopt;
    value = static_cast<uint16_t>(value * 10 + (head[i] - '0'));
  }
  return value;
}

// "d.d.d" with one to three digits each and the first equal to the code's class.
bool is_enhanced_status(std::string_view word, uint16_t code) {
  size_t parts = 0;
  size_t at = 0;
  while (at <= word.size()) {
    const size_t dot = word.find('.', at);
    const std::string_view part =
        word.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    if (part.empty() || part.size() > 3) return false;
    unsigned value = 0;
    for (char c : part) {
      if (!is_digit(c)) return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (parts == 0 && value != code / 100u) return false;
    ++parts;
    at = dot == std::string_view::npos ? word.size() + 1 : dot + 1;
  }
  return parts == 3;
}

void take_enhanced_status(SmtpReply& reply) {
  std::string& first = reply.lines.front();
  const size_t space = first.find(' ');
  const std::string_view word = std::string_view(first).substr(0, space);
  if (!is_enhanced_status(word, reply.code)) return;
  reply.enhanced_status = std::string(word);
  first = space == std::string::npos ? std::string() : first.substr(space + 1);
}

}  // namespace

std::expected<void, NetError> add_reply_line(SmtpReplyReader& reader, std::string_view raw) {
  const std::string line = base::to_valid_utf8(raw);
  // The fourth byte must not continue a character cut by the code.
  if (line.size() < 3 || (line.size() > 3 && (static_cast<unsigned char>(line[3]) & 0xC0) == 0x80))
    return std::unexpected(
        net_error(NetErrorKind::Protocol, fmt::format("short reply line `{}`", line)));
  const std::optional<uint16_t> code = read_code(std::string_view(line).substr(0, 3));
  if (!code || *code < 200 || *code > 599)
    return std::unexpected(
        net_error(NetErrorKind::Protocol, fmt::format("bad reply code in `{}`", line)));
  SmtpReply& reply = reader.reply;
  if (reply.lines.empty()) {
    reply.code = *code;
  } else if (*code != reply.code) {
    return std::unexpected(
        net_error(NetErrorKind::Protocol,
                  fmt::format("reply code changed mid-reply: {} then {}", reply.code, *code)));
  }
  if (reply.lines.size() >= kMaxReplyLines)
    return std::unexpected(net_error(NetErrorKind::TooLarge, "reply has too many lines"));
  // The separator is one character; a multi-byte one is skipped whole so the text stays UTF-8.
  size_t text_start = 3;
  if (line.size() > 3) base::decode_utf8(line, text_start);
  reply.lines.push_back(line.substr(text_start));
  if (line.size() == 3 || line[3] != '-') {
    reader.done = true;
    take_enhanced_status(reply);
  }
  return {};
}

std::string joined_reply_lines(const SmtpReply& reply) {
  std::string out;
  for (size_t i = 0; i < reply.lines.size(); ++i) {
    if (i > 0) out += ' ';
    out += reply.lines[i];
  }
  return out;
}

std::string smtp_reply_text(const SmtpReply& reply) {
  return fmt::format("{} {}", reply.code, joined_reply_lines(reply));
}

}  // namespace qm::net::smtp
