#include "engine/session.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/clock.h"
#include "base/unicode.h"
#include "engine/journal.h"
#include "engine/search/search_state.h"
#include "engine/selection.h"
#include "model/default_data_set.h"
#include "model/junk_settings.h"

namespace qm::engine {

namespace {

// Whether the data set holds nothing at all; the id counter does not count.
bool holds_nothing(const model::Mailbox& data) {
  model::Mailbox counted = data;
  counted.next_id = 0;
  return counted == model::Mailbox{};
}

CommandError folder_error(std::string_view what, const std::filesystem::path& folder,
                          const store::StoreError& error) {
  return command_failed(fmt::format("cannot {} the data folder {}: {}", what, folder.string(),
                                    store::fmt_store_error(error)));
}

}  // namespace

Session::Session(model::Mailbox data_set, std::vector<CommandSpec> commands)
    : data(std::move(data_set)), registry(sorted_registry(std::move(commands))) {
  refresh_own_addresses(*this);
  select_default_folder(*this);
}

std::expected<Session, CommandError> Session::open(const std::filesystem::path& folder,
                                                   store::StoreEnv env,
                                                   std::vector<CommandSpec> registry) {
  auto opened = store::Store::open(folder, env);
  if (!opened) return std::unexpected(folder_error("open", folder, opened.error()));
  auto loaded = opened->load();
  if (!loaded) return std::unexpected(folder_error("read", folder, loaded.error()));
  model::Mailbox data = std::move(*loaded);
  model::normalize_junk_lists(data.junk.edit());
  if (holds_nothing(data)) {
    data = model::create_default_mailbox("");
    if (auto written = opened->checkpoint(data); !written) {
      return std::unexpected(folder_error("write", folder, written.error()));
    }
  }
  Session session(std::move(data), std::move(registry));
  session.store.emplace(std::move(*opened));
  if (session.hooks.load_profile != nullptr) session.hooks.load_profile(session, folder);
  start_index_build(session);
  return session;
}

std::expected<void, CommandError> Session::close() {
  if (!store) return {};
  if (auto flushed = flush_journal(*this); !flushed) return flushed;
  store.reset();
  return {};
}

base::DateTime now(const Session& session) {
  if (session.clock) return *session.clock;
  const int64_t nanos = base::system_clock().now_unix_nanos();
  return base::DateTime{nanos < 0 ? 0 : nanos / 1000000000, 0};
}

void queue_ui_request(Session& session, UiRequest request) {
  session.requests.push_back(std::move(request));
}

void refresh_own_addresses(Session& session) {
  std::vector<std::string> addresses;
  for (const model::Account& account : *session.data.accounts) {
    std::string lower = base::to_lower(account.address);
    if (lower.empty() || std::find(addresses.begin(), addresses.end(), lower) != addresses.end()) {
      continue;
    }
    addresses.push_back(std::move(lower));
  }
  session.own_addresses = std::move(addresses);
}

std::expected<std::optional<std::string>, CommandError> message_source(
    const Session& session, const model::MailItem& item) {
  if (!session.store) return item.raw;
  auto bytes = session.store->message_source(item);
  if (!bytes) return std::unexpected(command_failed(store::fmt_store_error(bytes.error())));
  return std::move(*bytes);
}

}  // namespace qm::engine
