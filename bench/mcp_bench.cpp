// The tool server answering whole request lines over one generated Inbox, as a client
// sends them: `tools/call list_messages` with limit 100 (after a first call that builds
// the list), and read_message over 1,000 different messages in turn. The argument is the
// number of messages in the folder.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/command_registry.h"
#include "engine/session.h"
#include "mcp/headless_backend.h"
#include "mcp/protocol.h"
#include "model/default_data_set.h"

namespace {

using namespace qm;

constexpr int64_t kNow = 1736942400;  // Wednesday 15 January 2025, 12:00 UTC
constexpr model::FolderId kInbox = 1;

// A mailbox whose Inbox holds `n` plain-text messages over two years from 500 senders.
const model::Mailbox& mailbox(size_t n) {
  static std::map<size_t, model::Mailbox> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  model::Mailbox data = model::create_default_mailbox("Bench");
  std::mt19937 rng(42);
  std::uniform_int_distribution<int64_t> age(0, 2 * 365 * 86400);
  std::uniform_int_distribution<int> sender(0, 499), coin(0, 3);
  for (size_t i = 0; i < n; ++i) {
    model::MailItem m;
    m.folder = kInbox;
    m.subject = "Topic " + std::to_string(i);
    m.message_id = std::to_string(i) + "@b";
    const int who = sender(rng);
    m.from = mime::Mailbox{"Sender " + std::to_string(who), "s" + std::to_string(who) + "@x"};
    m.to = {mime::Mailbox{"Me", "me@example.org"}};
    m.received = base::DateTime{kNow - age(rng), 0};
    m.read = coin(rng) != 0;
    m.body.format = model::BodyFormat::PlainText;
    m.body.text = "Hello,\n\nthe figures for topic " + std::to_string(i) +
                  " are in the shared folder.\n\nRegards\n";
    m.size = static_cast<uint64_t>(2000 + who * 97);
    model::insert_mail_item(data, std::move(m));
  }
  return made.emplace(n, std::move(data)).first->second;
}

std::unique_ptr<mcp::HeadlessBackend> backend(size_t n) {
  engine::Session session(mailbox(n), engine::command_registry());
  session.clock = base::DateTime{kNow, 0};
  session.current_folder = kInbox;
  return std::make_unique<mcp::HeadlessBackend>(std::move(session), "bench");
}

std::string call_line(std::string_view tool, std::string_view arguments) {
  return R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":")" + std::string(tool) +
         R"(","arguments":)" + std::string(arguments) + "}}";
}

void BM_ListMessagesPage(benchmark::State& state) {
  auto server = backend(static_cast<size_t>(state.range(0)));
  const std::string line = call_line("list_messages", R"({"limit":100})");
  if (!mcp::handle_mcp_line(*server, line)) state.SkipWithError("no answer");
  for (auto _ : state) benchmark::DoNotOptimize(mcp::handle_mcp_line(*server, line));
}
BENCHMARK(BM_ListMessagesPage)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadMessages(benchmark::State& state) {
  auto server = backend(static_cast<size_t>(state.range(0)));
  std::vector<std::string> lines;
  for (model::ItemId id = 1; lines.size() < 1000 && id <= 2 * static_cast<uint64_t>(state.range(0));
       ++id) {
    if (server->session().data.mail.find(id) == nullptr) continue;
    lines.push_back(call_line("read_message", R"({"id":)" + std::to_string(id) + "}"));
  }
  for (auto _ : state) {
    for (const std::string& line : lines)
      benchmark::DoNotOptimize(mcp::handle_mcp_line(*server, line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_ReadMessages)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
