#include "net/imap/server_ops.h"

#include <algorithm>

#include "net/imap/idle.h"
#include "net/imap/mailbox_commands.h"
#include "net/imap/retrieval.h"

namespace qm::net::imap {
namespace {

constexpr std::string_view kBodyItems = "(UID FLAGS INTERNALDATE RFC822.SIZE BODY.PEEK[])";

std::expected<void, NetError> leave_if_selected(ImapClient& client, std::string_view folder) {
  if (client.selected && client.selected->name == folder) return imap_unselect(client);
  return {};
}

}  // namespace

std::expected<void, NetError> apply_remote_flags(ImapAccountContext& context,
                                                 std::string_view folder,
                                                 std::span<const uint32_t> uids,
                                                 std::span<const std::string> add,
                                                 std::span<const std::string> remove) {
  const SeqSet set = seq_set_from_uids(uids);
  if (set.empty()) return {};
  return run_with_reconnect(context, [&](ImapClient& client) -> std::expected<void, NetError> {
    if (auto selected = ensure_selected(client, folder); !selected)
      return std::unexpected(std::move(selected.error()));
    if (!add.empty()) {
      if (auto added = imap_uid_store(client, set, StoreMode::Add, add); !added) return added;
    }
    if (!remove.empty()) return imap_uid_store(client, set, StoreMode::Remove, remove);
    return {};
  });
}

std::expected<void, NetError> expunge_remote_message(ImapAccountContext& context,
                                                     std::string_view folder,
                                                     std::span<const uint32_t> uids) {
  const SeqSet set = seq_set_from_uids(uids);
  if (set.empty()) return {};
  return run_with_reconnect(context, [&](ImapClient& client) -> std::expected<void, NetError> {
    if (auto selected = ensure_selected(client, folder); !selected)
      return std::unexpected(std::move(selected.error()));
    const std::string deleted[] = {"\\Deleted"};
    if (auto stored = imap_uid_store(client, set, StoreMode::Add, deleted); !stored) return stored;
    return offers(client, "UIDPLUS") ? imap_uid_expunge(client, set) : imap_expunge(client);
  });
}

std::expected<std::optional<CopiedUids>, NetError> move_remote_message(
    ImapAccountContext& context, std::string_view folder, std::span<const uint32_t> uids,
    std::string_view destination) {
  const SeqSet set = seq_set_from_uids(uids);
  return run_once(context,
                  [&](ImapClient& client) -> std::expected<std::optional<CopiedUids>, NetError> {
                    if (auto selected = ensure_selected(client, folder); !selected)
                      return std::unexpected(std::move(selected.error()));
                    return imap_uid_move(client, set, destination);
                  });
}

std::expected<std::optional<AppendedUid>, NetError> append_remote_message(
    ImapAccountContext& context, std::string_view folder, std::string message,
    std::span<const std::string> flags) {
  return run_once(context, [&](ImapClient& client) {
    return imap_append(client, folder, flags, std::move(message));
  });
}

std::expected<void, NetError> create_remote_folder(ImapAccountContext& context,
                                                   std::string_view folder) {
  return run_once(context, [&](ImapClient& client) -> std::expected<void, NetError> {
    if (auto created = imap_create(client, folder); !created) return created;
    (void)imap_subscribe(client, folder);
    return {};
  });
}

std::expected<void, NetError> rename_remote_folder(ImapAccountContext& context,
                                                   std::string_view from, std::string_view to) {
  return run_once(context, [&](ImapClient& client) -> std::expected<void, NetError> {
    if (auto left = leave_if_selected(client, from); !left) return left;
    if (auto renamed = imap_rename(client, from, to); !renamed) return renamed;
    (void)imap_unsubscribe(client, from);
    (void)imap_subscribe(client, to);
    return {};
  });
}

std::expected<void, NetError> delete_remote_folder(ImapAccountContext& context,
                                                   std::string_view folder) {
  return run_once(context, [&](ImapClient& client) -> std::expected<void, NetError> {
    if (auto left = leave_if_selected(client, folder); !left) return left;
    (void)imap_unsubscribe(client, folder);
    return imap_delete(client, folder);
  });
}

std::expected<std::vector<FetchedMessage>, NetError> imap_fetch_bodies(
    ImapAccountContext& context, std::string_view folder, std::span<const uint32_t> uids) {
  const uint64_t batch = std::max<uint64_t>(context.config.fetch_batch, 1);
  return run_with_reconnect(
      context, [&](ImapClient& client) -> std::expected<std::vector<FetchedMessage>, NetError> {
        if (auto selected = ensure_selected(client, folder); !selected)
          return std::unexpected(std::move(selected.error()));
        std::vector<FetchedMessage> messages;
        for (const SeqSet& set : seq_set_chunks(uids, batch)) {
          auto fetches = imap_uid_fetch(client, set, kBodyItems);
          if (!fetches) return std::unexpected(std::move(fetches.error()));
          for (Fetch& f : *fetches) {
            if (!f.uid || !seq_set_contains(set, *f.uid)) continue;
            if (auto m = fetched_message(f, false)) messages.push_back(std::move(*m));
          }
        }
        sort_unique_by_uid(messages);
        return messages;
      });
}

std::expected<bool, NetError> imap_idle(ImapAccountContext& context, std::string_view folder,
                                        Duration timeout, const std::atomic<bool>* stop) {
  return run_with_reconnect(context, [&](ImapClient& client) -> std::expected<bool, NetError> {
    if (!offers(client, "IDLE"))
      return std::unexpected(net_error(NetErrorKind::Unsupported, "IDLE"));
    if (auto selected = ensure_selected(client, folder); !selected)
      return std::unexpected(std::move(selected.error()));
    auto outcome = run_idle_command(client, timeout, stop);
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return outcome->result == IdleResult::Changes;
  });
}

}  // namespace qm::net::imap
