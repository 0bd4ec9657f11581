#include "compose/recipients.h"

#include "base/unicode.h"

namespace qm::compose {

std::vector<std::string> split_address_list(std::string_view text) {
  std::vector<std::string> entries;
  const auto add = [&](std::string_view piece) {
    const std::string_view trimmed = base::trim_white_space(piece);
    if (!trimmed.empty()) entries.emplace_back(trimmed);
  };
  bool quoted = false;
  int angle = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '<') {
      ++angle;
    } else if (c == '>') {
      if (angle > 0) --angle;
    } else if ((c == ',' || c == ';') && angle == 0) {
      add(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start <= text.size()) add(text.substr(start));
  return entries;
}

std::optional<mime::Mailbox> from_mailbox(std::string_view text) {
  const auto entries = split_address_list(text);
  if (entries.empty()) return std::nullopt;
  return mime::parse_first_mailbox(entries.front());
}

std::optional<std::vector<mime::Address>> parse_recipients(std::string_view entry) {
  auto addresses = mime::parse_address_list(entry);
  if (addresses.empty()) return std::nullopt;
  return addresses;
}

std::vector<RecipientPair> compose_recipients(const ComposeWindow& window) {
  std::vector<RecipientPair> pairs;
  for (const std::string_view box :
       {std::string_view(window.to), std::string_view(window.cc), std::string_view(window.bcc)}) {
    for (const std::string& entry : split_address_list(box)) {
      const auto addresses = parse_recipients(entry);
      if (!addresses) continue;
      for (const auto& address : *addresses) {
        for (const auto& mailbox : mime::address_to_mailboxes(address)) {
          pairs.push_back({mailbox.name.value_or(""), mailbox.addr});
        }
      }
    }
  }
  return pairs;
}

}  // namespace qm::compose
