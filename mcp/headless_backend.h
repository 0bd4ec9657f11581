#pragma once

// The backend over an in-process session: the sample mailbox or a profile folder.

#include <expected>
#include <memory>
#include <string>

#include "engine/session.h"
#include "mcp/backend.h"

namespace qm::mcp {

// At most this many notices stay queued after each command; the oldest go first.
inline constexpr size_t kMaxQueuedNotices = 200;

class HeadlessBackend : public McpBackend {
 public:
  // `label` is "sample mailbox (in memory)" or "profile {path as given}".
  HeadlessBackend(engine::Session session, std::string label);

  std::string describe() const override;
  std::expected<base::JsonValue, std::string> run_command(std::string_view id,
                                                          const base::JsonValue& params) override;
  std::expected<base::JsonValue, std::string> query(std::string_view name,
                                                    const base::JsonValue& args) override;
  std::expected<std::vector<FolderEntry>, std::string> all_folders() override;
  std::expected<RowPage, std::string> list_page(uint64_t offset, uint64_t limit) override;
  std::expected<std::optional<std::string>, std::string> read_body(uint64_t item) override;
  std::vector<base::JsonValue> take_notices() override;

  engine::Session& session() { return session_; }

 private:
  engine::Session session_;
  std::string label_;
};

// The sample mailbox's fixed moment: 2026-10-09 14:30:00 at UTC offset 0.
base::DateTime sample_moment();

// The sample mailbox built for sample_moment(), with the session clock fixed there and
// the calendar offset 0; it has no store, so nothing of it is ever written.
engine::Session sample_session();

// A backend over sample_session(), labelled "sample mailbox (in memory)".
std::unique_ptr<HeadlessBackend> open_headless_sample();

// The profile folder's session, its secrets moved into the keyring (a notice saying where
// they stay when they cannot be is queued for the client); the store's opening error text
// when it cannot be opened.
std::expected<std::unique_ptr<HeadlessBackend>, std::string> open_headless_profile(
    const std::string& path);

}  // namespace qm::mcp
