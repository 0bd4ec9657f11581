#include "apps/quillmere-cli/run_show.h"

#include <fmt/format.h>

#include "apps/quillmere-cli/cli_output.h"
#include "apps/quillmere-cli/cli_session.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "engine/dispatcher.h"
#include "engine/rows/view_rows.h"
#include "engine/views/view_items.h"
#include "mcp/folder_arg.h"
#include "mcp/headless_query.h"

namespace qm::cli {

namespace {

struct RowLine {
  std::string& out;
  void operator()(const engine::ListGroupRow& group) const {
    out += fmt::format("{} {} ({})\n", group.collapsed ? '+' : '-', group.label, group.count);
  }
  void operator()(const engine::ListItemRow& item) const {
    const std::string who = item.draft_marker ? "[Draft] " + item.who : item.who;
    out += fmt::format("  {}{}{} #{:>6}  {}  {}  {}\n", item.unread ? '*' : ' ',
                       item.flagged ? 'F' : ' ', item.has_attachments ? '@' : ' ', item.id,
                       fit_cell(who, 24), fit_cell(item.subject, 48), item.time);
  }
};

}  // namespace

std::expected<model::FolderId, std::string> resolve_cli_folder(
    const engine::Session& session, const std::optional<std::string>& folder) {
  if (!folder) return session.current_folder;
  const std::vector<mcp::FolderEntry> folders = mcp::headless_all_folders(session);
  return mcp::resolve_folder_arg(folders, base::JsonValue(*folder));
}

std::string fit_cell(std::string_view text, size_t width) {
  std::u32string chars;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = base::decode_utf8(text, pos);
    chars.push_back(base::is_control(c) ? U' ' : c);
  }
  if (chars.size() > width) {
    chars.resize(width == 0 ? 0 : width - 1);
    chars.push_back(U'…');
  } else {
    chars.append(width - chars.size(), U' ');
  }
  std::string out;
  for (char32_t c : chars) base::append_utf8(out, c);
  return out;
}

std::string show_folder(const engine::Session& session, uint64_t limit) {
  const model::Folder* folder = session.data.folders.find(session.current_folder);
  const engine::ViewItems items = engine::view_items(session);
  uint64_t unread = 0;
  for (const model::MailItem* item : items.items) unread += item->read ? 0 : 1;
  std::string out = fmt::format("{}: {} item(s), {} unread\n", folder ? folder->name : "",
                                items.items.size(), unread);
  const std::vector<engine::ListRow> rows = engine::view_rows(session);
  for (size_t j = 0; j < rows.size(); ++j) {
    if (j >= limit) {
      out += fmt::format("… {} more row(s)\n", rows.size() - limit);
      break;
    }
    std::visit(RowLine{out}, rows[j]);
  }
  return out;
}

std::expected<RunOutcome, std::string> run_on_session(engine::Session& session,
                                                      const command::Run& run) {
  RunOutcome outcome;
  base::JsonArray results;
  for (const CmdSpec& spec : run.cmds) {
    const size_t notices_before = session.requests.size();
    auto result = engine::execute_command(session, spec.id, spec.params);
    if (result) {
      results.push_back(
          base::JsonObject{{"command", spec.id}, {"ok", true}, {"result", std::move(*result)}});
      continue;
    }
    const std::string error = engine::fmt_command_error(result.error());
    results.push_back(base::JsonObject{{"command", spec.id}, {"error", error}, {"ok", false}});
    outcome.failure = fmt::format("`{}` failed: {}", spec.id, error);
    // What the failed command queued for the user says more than its error alone.
    for (size_t i = notices_before; i < session.requests.size(); ++i) {
      outcome.failed_notices.push_back(notice_line(session.requests[i]));
    }
    break;
  }
  base::JsonObject document{{"results", std::move(results)}};
  if (!run.queries.empty()) {
    base::JsonObject answers;
    for (QueryKind kind : run.queries) {
      auto answer = mcp::headless_query(session, query_name(kind), base::JsonObject{});
      if (!answer) return std::unexpected(answer.error());
      answers.set(query_key(kind), std::move(*answer));
    }
    document.set("query", std::move(answers));
  }
  outcome.document = std::move(document);
  return outcome;
}

std::expected<void, std::string> run_run(const command::Run& run) {
  const ProfileUse use = run.cmds.empty() ? ProfileUse::ReadOnly : ProfileUse::Writes;
  auto session = open_cli_session(run.origin, use);
  if (!session) return std::unexpected(session.error());
  auto outcome = run_on_session(*session, run);
  if (!outcome) return std::unexpected(outcome.error());
  if (auto printed = print_json(outcome->document); !printed) return printed;
  if (!outcome->failure) return {};
  for (const std::string& line : outcome->failed_notices) print_error_line(line);
  return std::unexpected(*outcome->failure);
}

std::expected<void, std::string> run_show(const command::Show& show) {
  auto session = open_cli_session(show.origin, ProfileUse::ReadOnly);
  if (!session) return std::unexpected(session.error());
  auto folder = resolve_cli_folder(*session, show.folder);
  if (!folder) return std::unexpected(folder.error());
  auto selected =
      engine::execute_command(*session, "nav.selectFolder", base::JsonObject{{"folder", *folder}});
  if (!selected) return std::unexpected(engine::fmt_command_error(selected.error()));
  return write_stdout(show_folder(*session, show.limit));
}

}  // namespace qm::cli
