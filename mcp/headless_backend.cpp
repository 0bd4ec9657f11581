#include "mcp/headless_backend.h"

#include <fmt/format.h>

#include "engine/dispatcher.h"
#include "engine/sample/sample_mailbox.h"
#include "engine/secrets/session_secrets.h"
#include "mcp/folder_arg.h"
#include "mcp/headless_query.h"
#include "mcp/notice_json.h"
#include "model/mail_item.h"

namespace qm::mcp {

HeadlessBackend::HeadlessBackend(engine::Session session, std::string label)
    : session_(std::move(session)), label_(std::move(label)) {}

std::string HeadlessBackend::describe() const {
  return "headless: " + label_;
}

std::expected<base::JsonValue, std::string> HeadlessBackend::run_command(
    std::string_view id, const base::JsonValue& params) {
  auto result = engine::execute_command(session_, id, params);
  auto& queue = session_.requests;
  if (queue.size() > kMaxQueuedNotices) {
    queue.erase(queue.begin(), queue.end() - static_cast<ptrdiff_t>(kMaxQueuedNotices));
  }
  if (!result) return std::unexpected(engine::fmt_command_error(result.error()));
  return std::move(*result);
}

std::expected<base::JsonValue, std::string> HeadlessBackend::query(std::string_view name,
                                                                   const base::JsonValue& args) {
  return headless_query(session_, name, args);
}

std::expected<std::vector<FolderEntry>, std::string> HeadlessBackend::all_folders() {
  return headless_all_folders(session_);
}

std::expected<RowPage, std::string> HeadlessBackend::list_page(uint64_t offset, uint64_t limit) {
  return headless_list_page(session_, offset, limit);
}

std::expected<std::optional<std::string>, std::string> HeadlessBackend::read_body(uint64_t item) {
  const model::MailItem* mail = session_.data.mail.find(item);
  if (mail == nullptr) return std::unexpected(fmt::format("no message with id {}", item));
  return model::body_plain_text(*mail);
}

std::vector<base::JsonValue> HeadlessBackend::take_notices() {
  std::vector<engine::UiRequest> queue = std::exchange(session_.requests, {});
  std::vector<base::JsonValue> notices;
  notices.reserve(queue.size());
  for (const engine::UiRequest& notice : queue) notices.push_back(notice_json(notice));
  return notices;
}

base::DateTime sample_moment() {
  return base::unix_from_civil(2026, 10, 9, 14, 30, 0, 0).value_or(base::DateTime{0, 0});
}

engine::Session sample_session() {
  const base::DateTime now = sample_moment();
  engine::Session session(engine::build_sample_mailbox(now));
  session.clock = now;
  session.calendar_offset_min = 0;
  return session;
}

std::unique_ptr<HeadlessBackend> open_headless_sample() {
  return std::make_unique<HeadlessBackend>(sample_session(), "sample mailbox (in memory)");
}

std::expected<std::unique_ptr<HeadlessBackend>, std::string> open_headless_profile(
    const std::string& path) {
  auto session = engine::Session::open(path);
  if (!session) return std::unexpected(engine::fmt_command_error(session.error()));
  // Standard output is the protocol: a notice of the move stays queued for the client.
  (void)engine::secrets_to_keyring_at_start(*session);
  return std::make_unique<HeadlessBackend>(std::move(*session), "profile " + path);
}

}  // namespace qm::mcp
