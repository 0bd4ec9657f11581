#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "engine/command_error.h"
#include "engine/command_registry.h"
#include "engine/command_spec.h"
#include "engine/compose_window.h"
#include "engine/download_mark.h"
#include "engine/options/option_values.h"
#include "engine/secrets/secret_store.h"
#include "engine/session_hooks.h"
#include "engine/sync/sync_state.h"
#include "engine/ui_request.h"
#include "engine/undo_history.h"
#include "engine/view_state.h"
#include "model/ids.h"
#include "model/mailbox.h"
#include "model/shared_value.h"
#include "store/journal_op.h"
#include "store/store.h"
#include "store/store_env.h"

namespace qm::engine {

// The diagnostic target of the session, the dispatcher and the journal.
inline constexpr std::string_view kSessionLogTarget = "quillmere_engine::session";

// The journal size at which the session folds the journal into a new snapshot.
inline constexpr uint64_t kJournalCheckpointBytes = 67108864;

struct SearchState;  // engine/search/search_state.h
std::shared_ptr<SearchState> new_search_state();
struct ListMemo;  // engine/views/list_memo.h
std::shared_ptr<ListMemo> new_list_memo();

// One open profile (or one in-memory data set such as the sample mailbox) with
// everything commands read and change. Used on the UI thread only; nothing in it is
// locked. Every change of `data` reaches the store as journal ops (journal.h); commands
// run through execute_command (dispatcher.h).
struct Session {
  // Builds a session over a data set, without a store: its changes stay in memory.
  // `registry` is sorted here; by default it is every module's commands.
  explicit Session(model::Mailbox data, std::vector<CommandSpec> registry = command_registry());

  // Opens the profile folder's store (taking its lock), loads the data set, creates the
  // default data set when every collection is empty (and writes it at once), and builds
  // the session over it. Fails with "cannot open the data folder {folder}: {error}",
  // "cannot read the data folder …" or "cannot write the data folder …".
  static std::expected<Session, CommandError> open(
      const std::filesystem::path& folder, store::StoreEnv env = {},
      std::vector<CommandSpec> registry = command_registry());

  Session(Session&&) = default;

  // The last flush before the program ends: writes what is still pending and reports
  // whether it could ("could not write {n} change(s) to the store: {error}"). On success
  // the store is released; on failure it stays open with the changes pending, so the
  // caller may tell the user and try again.
  std::expected<void, CommandError> close();

  // --- Data and persistence
  model::Mailbox data;
  std::optional<store::Store> store;      // none: an in-memory session that writes nothing
  std::vector<store::JournalOp> pending;  // ops not yet written by the store
  uint64_t revision = 0;                  // +1 for each non-empty batch handed on
  // Shared until changed, so the dispatcher can keep the history as it was for the price
  // of one reference; read it with ->, change it through edit().
  model::Shared<UndoHistory> history;
  uint64_t journal_checkpoint_bytes = kJournalCheckpointBytes;  // 0: never
  uint32_t nesting = 0;              // > 0 while the handler of a command with an undo copy runs
  bool write_failure_shown = false;  // one Error notice per run of failed writes

  // --- Commands
  std::vector<CommandSpec> registry;  // sorted by id
  SessionHooks hooks = default_session_hooks();

  // --- Settings (engine/settings/session_settings.h)
  OptionValues options;  // the values that differ from the defaults
  std::optional<std::filesystem::path>
      profile_dir;                                // none: settings.json is neither read nor written
  std::optional<std::string> last_settings_text;  // the settings text last read or written
  // Why settings.json could not be read when the profile opened, when it was left in
  // place (a passing failure such as a permission): it is then not overwritten.
  std::optional<std::string> settings_unreadable;
  // calendar.timeZone in minutes, or the calendar's named zone's offset now; the search
  // scope and the deleted-items flag of the options live in `search`.
  int32_t calendar_offset_min = 0;

  // --- Account secrets (engine/secrets/secret_store.h)
  std::unique_ptr<SecretStore> secrets = std::make_unique<MemorySecretStore>();

  // --- Where the user is
  ViewState view;
  model::FolderId current_folder = 0;
  std::vector<model::ItemId> selection;  // in selection order
  std::optional<model::ItemId> focused;
  std::vector<model::ItemId> clipboard;  // mail items copied with app.copy
  std::optional<std::string> copy_text;  // text copied with app.copy or the editor's copy
  std::vector<std::pair<Module, model::FolderId>> module_folders;  // the folder each module left
  std::map<uint64_t, ComposeWindow> compose_by_id;
  uint64_t last_compose_id = 0;
  std::vector<std::string> own_addresses;  // lower-cased, without repeats
  std::vector<UiRequest> requests;
  std::optional<base::DateTime> clock;  // a fixed "now" for tests and demonstrations
  // Send/receive: each account's run status, the workers, the connection status and the
  // send/receive engine (engine/sync/sync_pump.h drives them).
  SendReceiveState sync;
  // The search index behind its lock, the search scope and the recent searches. Shared so
  // that queries holding only a const session can bring the index up to date.
  std::shared_ptr<SearchState> search = new_search_state();
  // The message list as last computed, reused while nothing it shows has changed.
  std::shared_ptr<ListMemo> list_memo = new_list_memo();

  // --- Send/receive bookkeeping kept with the account options
  std::set<model::ItemId> headers_only;  // messages fetched as headers only
  std::map<model::ItemId, DownloadMark> marked;
};

// The session clock: `clock` when set, else the system time in whole Unix seconds with
// offset 0 (0 before 1970).
base::DateTime now(const Session& session);

void queue_ui_request(Session& session, UiRequest request);

// The accounts' addresses in stored order, lower-cased, empty ones and repeats left out.
// The engine calls it whenever a change leaves the accounts list other than it was.
void refresh_own_addresses(Session& session);

// A message's raw bytes: through the store (held bytes, else its blob) when there is
// one, else the bytes the item holds; none when it has none.
std::expected<std::optional<std::string>, CommandError> message_source(const Session& session,
                                                                       const model::MailItem& item);

}  // namespace qm::engine
