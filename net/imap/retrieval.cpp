#include "net/imap/retrieval.h"

#include <algorithm>

#include <fmt/core.h>

namespace qm::net::imap {
namespace {

// Moves the FETCH records out of a finished command's answer.
std::vector<Fetch> take_fetches(CommandOutcome& outcome) {
  std::vector<Fetch> out;
  for (UntaggedData& data : outcome.untagged) {
    if (auto* f = std::get_if<untagged::FetchData>(&data))
      out.push_back(std::move(f->fetch.edit()));
  }
  return out;
}

std::expected<CommandOutcome, NetError> run_fetch(ImapClient& client, const SeqSet& set,
                                                  std::string_view items,
                                                  std::string_view modifier) {
  ImapCommand command("UID FETCH ");
  command.pending += format_seq_set(set);
  command.pending += ' ';
  command.pending += items;
  if (!modifier.empty()) {
    command.pending += ' ';
    command.pending += modifier;
  }
  return write_imap_command(client, std::move(command));
}

}  // namespace

std::expected<std::vector<Fetch>, NetError> imap_uid_fetch(ImapClient& client, const SeqSet& set,
                                                           std::string_view items) {
  if (auto selected = require_selected(client); !selected)
    return std::unexpected(std::move(selected.error()));
  if (set.empty()) return std::vector<Fetch>{};
  auto outcome = run_fetch(client, set, items, {});
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return take_fetches(*outcome);
}

std::expected<FetchChanges, NetError> imap_uid_fetch_changed(ImapClient& client, const SeqSet& set,
                                                             std::string_view items,
                                                             uint64_t modseq) {
  if (auto selected = require_selected(client); !selected)
    return std::unexpected(std::move(selected.error()));
  if (set.empty()) return FetchChanges{};
  const std::string modifier = has_enabled(client, "QRESYNC")
                                   ? fmt::format("(CHANGEDSINCE {} VANISHED)", modseq)
                                   : fmt::format("(CHANGEDSINCE {})", modseq);
  auto outcome = run_fetch(client, set, items, modifier);
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  FetchChanges changes;
  for (UntaggedData& data : outcome->untagged) {
    if (auto* v = std::get_if<Vanished>(&data)) changes.vanished.push_back(std::move(v->uids));
  }
  changes.fetches = take_fetches(*outcome);
  return changes;
}

std::expected<std::vector<uint32_t>, NetError> imap_uid_search(ImapClient& client,
                                                               std::string_view criteria) {
  if (auto selected = require_selected(client); !selected)
    return std::unexpected(std::move(selected.error()));
  ImapCommand command("UID SEARCH ");
  command.pending += criteria;
  auto outcome = write_imap_command(client, std::move(command));
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  std::vector<uint32_t> uids;
  for (const UntaggedData& data : outcome->untagged) {
    if (const auto* s = std::get_if<SearchResult>(&data))
      uids.insert(uids.end(), s->ids.begin(), s->ids.end());
  }
  std::sort(uids.begin(), uids.end());
  uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
  return uids;
}

}  // namespace qm::net::imap
