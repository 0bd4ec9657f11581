#include "net/imap/mailbox_commands.h"

#include <algorithm>

#include "net/imap/mailbox_name.h"

namespace qm::net::imap {
namespace {

bool is_raw_pattern_byte(unsigned char b) {
  return b >= 0x21 && b <= 0x7E && b != '"' && b != '(' && b != ')' && b != '\\' && b != '{';
}

std::expected<void, NetError> run_on_mailbox(ImapClient& client, std::string_view word,
                                             std::string_view name) {
  ImapCommand command(word);
  push_mailbox_argument(command, client.enabled, name);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return {};
}

}  // namespace

std::expected<std::vector<ListEntry>, NetError> imap_list(ImapClient& client, std::string_view verb,
                                                          std::string_view reference,
                                                          std::string_view pattern) {
  const bool utf8 = utf8_quoting_enabled(client.enabled);
  ImapCommand command(verb);
  push_mailbox_argument(command, client.enabled, reference);
  const std::string encoded = utf8 ? std::string(pattern) : encode_mailbox_utf7(pattern);
  const bool raw = !encoded.empty() && std::all_of(encoded.begin(), encoded.end(), [](char b) {
    return is_raw_pattern_byte(static_cast<unsigned char>(b));
  });
  if (raw) {
    command.pending += ' ';
    command.pending += encoded;
  } else {
    push_string_argument(command, encoded, utf8);
  }
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));

  std::vector<ListEntry> entries;
  for (UntaggedData& data : outcome->untagged) {
    ListEntry* entry = nullptr;
    if (auto* list = std::get_if<untagged::List>(&data)) entry = &list->entry;
    if (auto* lsub = std::get_if<untagged::Lsub>(&data)) entry = &lsub->entry;
    if (entry == nullptr) continue;
    if (!utf8) entry->name = decode_mailbox_utf7(entry->name);
    entries.push_back(std::move(*entry));
  }
  return entries;
}

std::expected<void, NetError> imap_create(ImapClient& client, std::string_view name) {
  return run_on_mailbox(client, "CREATE", name);
}

std::expected<void, NetError> imap_delete(ImapClient& client, std::string_view name) {
  return run_on_mailbox(client, "DELETE", name);
}

std::expected<void, NetError> imap_subscribe(ImapClient& client, std::string_view name) {
  return run_on_mailbox(client, "SUBSCRIBE", name);
}

std::expected<void, NetError> imap_unsubscribe(ImapClient& client, std::string_view name) {
  return run_on_mailbox(client, "UNSUBSCRIBE", name);
}

std::expected<void, NetError> imap_rename(ImapClient& client, std::string_view from,
                                          std::string_view to) {
  ImapCommand command("RENAME");
  push_mailbox_argument(command, client.enabled, from);
  push_mailbox_argument(command, client.enabled, to);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return {};
}

std::expected<SelectedMailbox, NetError> imap_select(ImapClient& client, std::string_view name) {
  client.selected = SelectedMailbox{};
  client.selected->name = std::string(name);
  ImapCommand command("SELECT");
  push_mailbox_argument(command, client.enabled, name);
  if (offers(client, "CONDSTORE") && !has_enabled(client, "CONDSTORE") &&
      !has_enabled(client, "QRESYNC")) {
    command.pending += " (CONDSTORE)";
  }
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) {
    client.selected.reset();
    return std::unexpected(std::move(outcome.error()));
  }
  client.selected->read_only =
      outcome->code && std::holds_alternative<code::ReadOnly>(*outcome->code);
  return *client.selected;
}

std::expected<void, NetError> imap_unselect(ImapClient& client) {
  if (!client.selected) return {};
  const bool unselect = offers(client, "UNSELECT");
  auto outcome = write_imap_command(client, ImapCommand(unselect ? "UNSELECT" : "CLOSE"));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  client.selected.reset();
  return {};
}

}  // namespace qm::net::imap
