#include "net/imap/message_changes.h"

#include <fmt/core.h>

namespace qm::net::imap {
namespace {

// How many UIDs a COPYUID set is expanded to at most.
constexpr size_t kMaxCopyUids = 1000000;

std::string flag_list_text(std::span<const std::string> flags) {
  std::string out = "(";
  for (size_t i = 0; i < flags.size(); ++i) {
    if (i > 0) out += ' ';
    out += flags[i];
  }
  out += ')';
  return out;
}

std::string_view store_word(StoreMode mode) {
  switch (mode) {
    case StoreMode::Add:
      return "+FLAGS";
    case StoreMode::Remove:
      return "-FLAGS";
    case StoreMode::Replace:
      return "FLAGS";
  }
  return "FLAGS";
}

// The code of every untagged status response in order, then the tagged completion's.
template <typename Reader>
auto first_code_result(const CommandOutcome& outcome, Reader read) -> decltype(read(outcome.code)) {
  for (const UntaggedData& data : outcome.untagged) {
    if (const auto* status = std::get_if<untagged::Status>(&data)) {
      if (auto found = read(status->code)) return found;
    }
  }
  return read(outcome.code);
}

std::expected<std::optional<CopiedUids>, NetError> copy_like(ImapClient& client,
                                                             std::string_view word,
                                                             const SeqSet& set,
                                                             std::string_view destination) {
  ImapCommand command(word);
  command.pending += ' ';
  command.pending += format_seq_set(set);
  push_mailbox_argument(command, client.enabled, destination);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return find_copy_uid(*outcome);
}

}  // namespace

std::expected<void, NetError> check_flags(std::span<const std::string> flags) {
  for (const std::string& flag : flags) {
    bool bad = flag.empty();
    for (char c : flag) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x21 || b == '"' || b == '(' || b == ')' || b == 0x7F || b == '{') bad = true;
    }
    if (bad) {
      return std::unexpected(
          net_error(NetErrorKind::InvalidInput, fmt::format("bad flag `{}`", flag)));
    }
  }
  return {};
}

std::expected<void, NetError> imap_uid_store(ImapClient& client, const SeqSet& set, StoreMode mode,
                                             std::span<const std::string> flags) {
  if (auto selected = require_selected(client); !selected) return selected;
  if (set.empty()) return {};
  if (auto checked = check_flags(flags); !checked) return checked;
  ImapCommand command("UID STORE ");
  command.pending += format_seq_set(set);
  command.pending += ' ';
  command.pending += store_word(mode);
  command.pending += ' ';
  command.pending += flag_list_text(flags);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return {};
}

std::expected<std::optional<CopiedUids>, NetError> imap_uid_copy(ImapClient& client,
                                                                 const SeqSet& set,
                                                                 std::string_view destination) {
  if (auto selected = require_selected(client); !selected)
    return std::unexpected(std::move(selected.error()));
  if (set.empty()) return std::optional<CopiedUids>();
  return copy_like(client, "UID COPY", set, destination);
}

std::expected<std::optional<CopiedUids>, NetError> imap_uid_move(ImapClient& client,
                                                                 const SeqSet& set,
                                                                 std::string_view destination) {
  if (auto selected = require_selected(client); !selected)
    return std::unexpected(std::move(selected.error()));
  if (set.empty()) return std::optional<CopiedUids>();
  if (offers(client, "MOVE")) return copy_like(client, "UID MOVE", set, destination);

  auto copied = imap_uid_copy(client, set, destination);
  if (!copied) return copied;
  const std::string deleted[] = {"\\Deleted"};
  if (auto stored = imap_uid_store(client, set, StoreMode::Add, deleted); !stored)
    return std::unexpected(std::move(stored.error()));
  auto expunged = offers(client, "UIDPLUS") ? imap_uid_expunge(client, set) : imap_expunge(client);
  if (!expunged) return std::unexpected(std::move(expunged.error()));
  return copied;
}

std::expected<void, NetError> imap_uid_expunge(ImapClient& client, const SeqSet& set) {
  if (auto selected = require_selected(client); !selected) return selected;
  if (!offers(client, "UIDPLUS"))
    return std::unexpected(net_error(NetErrorKind::Unsupported, "UIDPLUS (UID EXPUNGE)"));
  if (set.empty()) return {};
  ImapCommand command("UID EXPUNGE ");
  command.pending += format_seq_set(set);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return {};
}

std::expected<void, NetError> imap_expunge(ImapClient& client) {
  if (auto selected = require_selected(client); !selected) return selected;
  auto outcome = write_imap_command(client, ImapCommand("EXPUNGE"));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return {};
}

std::expected<std::optional<AppendedUid>, NetError> imap_append(ImapClient& client,
                                                                std::string_view mailbox,
                                                                std::span<const std::string> flags,
                                                                std::string message) {
  if (auto checked = check_flags(flags); !checked)
    return std::unexpected(std::move(checked.error()));
  const bool has_nul = message.find('\0') != std::string::npos;
  if (has_nul && !offers(client, "BINARY")) {
    return std::unexpected(net_error(NetErrorKind::InvalidInput,
                                     "the message contains NUL bytes and the server lacks BINARY"));
  }
  ImapCommand command("APPEND");
  push_mailbox_argument(command, client.enabled, mailbox);
  if (!flags.empty()) {
    command.pending += ' ';
    command.pending += flag_list_text(flags);
  }
  push_literal_argument(command, std::move(message), has_nul);
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return find_append_uid(*outcome);
}

std::optional<CopiedUids> find_copy_uid(const CommandOutcome& outcome) {
  return first_code_result(outcome, [](const std::optional<ResponseCode>& code) {
    std::optional<CopiedUids> result;
    const auto* copy = code ? std::get_if<code::CopyUid>(&*code) : nullptr;
    if (copy == nullptr) return result;
    const std::vector<uint32_t> src = expand_seq_set(copy->src, kMaxCopyUids);
    const std::vector<uint32_t> dst = expand_seq_set(copy->dst, kMaxCopyUids);
    if (src.size() != dst.size()) return result;
    result.emplace();
    result->uid_validity = copy->uidvalidity;
    for (size_t i = 0; i < src.size(); ++i) result->pairs.emplace_back(src[i], dst[i]);
    return result;
  });
}

std::optional<AppendedUid> find_append_uid(const CommandOutcome& outcome) {
  return first_code_result(outcome, [](const std::optional<ResponseCode>& code) {
    std::optional<AppendedUid> result;
    const auto* append = code ? std::get_if<code::AppendUid>(&*code) : nullptr;
    if (append == nullptr || append->uids.empty()) return result;
    result = AppendedUid{append->uidvalidity, append->uids.ranges.front().low};
    return result;
  });
}

}  // namespace qm::net::imap
