#include "net/pop3/reply.h"

#include <algorithm>
#include <set>

#include <fmt/core.h>

#include "base/unicode.h"
#include "base/utf8.h"
#include "net/imap/value.h"

namespace qm::net::pop3 {
namespace {

constexpr uint64_t kLongestLine = 67108862;

// Decimal digits with an optional leading "+", at most `max`.
std::optional<uint64_t> number_of(std::string_view word, uint64_t max) {
  const std::optional<uint64_t> value = imap::parse_plus_number(word);
  if (!value || *value > max) return std::nullopt;
  return value;
}

}  // namespace

std::expected<Pop3Reply, NetError> parse_pop3_reply(std::string_view raw) {
  const std::string line = base::to_valid_utf8(raw);
  const std::string_view view = line;
  if (view.starts_with("+OK"))
    return Pop3Reply{true, std::string(base::trim_white_space(view.substr(3)))};
  if (view.starts_with("-ERR"))
    return Pop3Reply{false, std::string(base::trim_white_space(view.substr(4)))};
  return std::unexpected(
      net_error(NetErrorKind::Protocol,
                fmt::format("unexpected POP3 reply: {}", base::truncate_scalars(view, 200))));
}

size_t multiline_line_limit(uint64_t byte_limit) {
  return static_cast<size_t>(std::min(byte_limit, kLongestLine) + 2);
}

std::expected<void, NetError> add_multiline_line(Pop3MultilineReader& reader,
                                                 std::string_view line) {
  if (line == ".") {
    reader.done = true;
    return {};
  }
  if (line.starts_with('.')) line.remove_prefix(1);
  reader.bytes += line;
  reader.bytes += "\r\n";
  ++reader.lines;
  if (reader.bytes.size() > reader.byte_limit ||
      (reader.line_limit != 0 && reader.lines > reader.line_limit)) {
    return std::unexpected(
        net_error(NetErrorKind::TooLarge,
                  fmt::format("POP3 answer larger than {} bytes", reader.byte_limit)));
  }
  return {};
}

std::optional<Pop3UidlEntry> parse_uidl_line(std::string_view line) {
  const auto words = imap::split_ascii_words(line);
  if (words.size() < 2) return std::nullopt;
  const auto number = number_of(words[0], UINT32_MAX);
  if (!number || *number == 0) return std::nullopt;
  const std::string_view uid = words[1];
  if (uid.size() > 70) return std::nullopt;
  for (char c : uid) {
    if (c < '!' || c > '~') return std::nullopt;
  }
  return Pop3UidlEntry{static_cast<uint32_t>(*number), std::string(uid)};
}

std::optional<Pop3ListEntry> parse_list_line(std::string_view line) {
  const auto words = imap::split_ascii_words(line);
  if (words.size() < 2) return std::nullopt;
  const auto number = number_of(words[0], UINT32_MAX);
  const auto size = number_of(words[1], UINT64_MAX);
  if (!number || !size) return std::nullopt;
  return Pop3ListEntry{static_cast<uint32_t>(*number), *size};
}

std::vector<Pop3UidlEntry> unique_uidl_entries(std::vector<Pop3UidlEntry> entries) {
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const Pop3UidlEntry& a, const Pop3UidlEntry& b) { return a.number < b.number; });
  std::vector<Pop3UidlEntry> kept;
  std::set<std::string, std::less<>> seen;
  for (Pop3UidlEntry& e : entries) {
    if (!kept.empty() && kept.back().number == e.number) continue;
    if (!seen.insert(e.uid).second) continue;
    kept.push_back(std::move(e));
  }
  return kept;
}

std::vector<std::string> sasl_words_of_capability(const std::vector<std::string>& capabilities) {
  std::vector<std::string> mechanisms;
  for (const std::string& line : capabilities) {
    const auto words = imap::split_ascii_words(line);
    if (words.empty() || !base::equals_ignore_ascii_case(words[0], "SASL")) continue;
    for (size_t i = 1; i < words.size(); ++i) mechanisms.emplace_back(words[i]);
  }
  return mechanisms;
}

NetError pop3_login_error(std::string_view text) {
  std::string code;
  std::string_view message = text;
  if (text.starts_with('[')) {
    const size_t close = text.find(']');
    if (close != std::string_view::npos) {
      code = base::ascii_upper(text.substr(1, close - 1));
      message = base::trim_white_space(text.substr(close + 1));
    }
  }
  if (code == "IN-USE" || code == "SYS/TEMP")
    return net_error(NetErrorKind::Refused, std::string(message));
  return net_error(NetErrorKind::Auth, message.empty()
                                           ? std::string("the server rejected the login")
                                           : std::string(message));
}

}  // namespace qm::net::pop3
