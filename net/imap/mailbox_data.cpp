#include "net/imap/mailbox_data.h"

#include <limits>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::net::imap {

std::expected<std::string, NetError> parse_mailbox_name(ResponseCursor& c) {
  if (c.at_end()) return std::unexpected(imap_protocol_error("missing mailbox name"));
  const char b = c.input[c.pos];
  if (b == '"' || b == '{' ||
      (b == '~' && c.pos + 1 < c.input.size() && c.input[c.pos + 1] == '{')) {
    auto value = parse_value(c, 0);
    if (!value) return std::unexpected(std::move(value.error()));
    auto text = value_as_text(*value);
    if (!text) return std::unexpected(imap_protocol_error("bad string"));
    return std::move(*text);
  }
  std::string atom = read_atom(c);
  if (atom.empty()) return std::unexpected(imap_protocol_error("missing mailbox name"));
  return atom;
}

std::expected<ListEntry, NetError> parse_list_entry(ResponseCursor& c) {
  ListEntry entry;
  c.skip_spaces();
  auto attributes = parse_value(c, 0);
  if (!attributes) return std::unexpected(std::move(attributes.error()));
  if (attributes->kind != ValueKind::List)
    return std::unexpected(imap_protocol_error("LIST attributes are not a list"));
  entry.attributes = value_as_strings(*attributes);

  c.skip_spaces();
  auto delimiter = parse_value(c, 0);
  if (!delimiter) return std::unexpected(std::move(delimiter.error()));
  if (auto text = value_as_text(*delimiter); text && !text->empty()) {
    size_t at = 0;
    entry.delimiter = base::decode_utf8(*text, at);
  }

  c.skip_spaces();
  auto name = parse_mailbox_name(c);
  if (!name) return std::unexpected(std::move(name.error()));
  entry.name = std::move(*name);
  return entry;
}

bool list_contains_ignore_case(std::span<const std::string> list, std::string_view text) {
  for (const std::string& item : list) {
    if (base::equals_ignore_ascii_case(item, text)) return true;
  }
  return false;
}

std::expected<MailboxStatus, NetError> parse_status_data(ResponseCursor& c) {
  MailboxStatus status;
  c.skip_spaces();
  auto name = parse_mailbox_name(c);
  if (!name) return std::unexpected(std::move(name.error()));
  status.mailbox = std::move(*name);
  c.skip_spaces();
  auto items = parse_value(c, 0);
  if (!items) return std::unexpected(std::move(items.error()));
  if (items->kind != ValueKind::List) return status;
  for (size_t i = 0; i + 1 < items->list.size(); i += 2) {
    auto item = value_as_text(items->list[i]);
    const auto number = value_as_number(items->list[i + 1]);
    if (item && number) status.items.emplace_back(base::ascii_upper(*item), *number);
  }
  return status;
}

std::expected<SearchResult, NetError> parse_search_data(ResponseCursor& c) {
  SearchResult result;
  for (;;) {
    c.skip_spaces();
    if (c.at_end()) return result;
    auto value = parse_value(c, 0);
    if (!value) return std::unexpected(std::move(value.error()));
    switch (value->kind) {
      case ValueKind::Number:
        if (value->number > std::numeric_limits<uint32_t>::max())
          return std::unexpected(imap_protocol_error("id out of range"));
        result.ids.push_back(static_cast<uint32_t>(value->number));
        break;
      case ValueKind::List:
        if (!value->list.empty()) {
          const auto word = value_as_text(value->list[0]);
          if (word && base::equals_ignore_ascii_case(*word, "MODSEQ")) {
            result.modseq = value->list.size() > 1 ? value_as_number(value->list[1]) : std::nullopt;
          }
        }
        break;
      case ValueKind::Nil:
      case ValueKind::Atom:
      case ValueKind::Str:
        return std::unexpected(imap_protocol_error("bad SEARCH result"));
    }
  }
}

std::expected<Vanished, NetError> parse_vanished_data(ResponseCursor& c) {
  Vanished vanished;
  c.skip_spaces();
  if (!c.at_end() && c.input[c.pos] == '(') {
    auto modifiers = parse_value(c, 0);
    if (!modifiers) return std::unexpected(std::move(modifiers.error()));
    for (const std::string& word : value_as_strings(*modifiers)) {
      if (base::equals_ignore_ascii_case(word, "EARLIER")) vanished.earlier = true;
    }
    c.skip_spaces();
  }
  auto set = parse_seq_set(read_atom(c));
  if (!set) return std::unexpected(imap_protocol_error("bad VANISHED set"));
  vanished.uids = std::move(*set);
  return vanished;
}

}  // namespace qm::net::imap
