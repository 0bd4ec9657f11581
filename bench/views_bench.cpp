// The message list over one generated Inbox: the first rows of a folder sorted by date
// (the model built from nothing and one screen of 40 rows), the same call repeated with
// nothing changed, one screen after one message changed, and the first call with
// conversations shown. The argument is the number of messages in the folder.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/rows/view_rows.h"
#include "engine/session.h"
#include "engine/views/list_model.h"
#include "model/default_data_set.h"

namespace {

using namespace qm;

constexpr int64_t kNow = 1736942400;  // Wednesday 15 January 2025, 12:00 UTC
constexpr model::FolderId kInbox = 1;
constexpr model::FolderId kSentItems = 3;
constexpr size_t kScreen = 40;

// A mailbox whose Inbox holds `n` messages over two years, from 500 senders, in threads
// of one to six messages; Sent Items holds a reply to every tenth thread, so that
// conversations gather messages from another folder.
const model::Mailbox& mailbox(size_t n) {
  static std::map<size_t, model::Mailbox> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  model::Mailbox data = model::create_default_mailbox("Bench");
  std::mt19937 rng(42);
  std::uniform_int_distribution<int64_t> age(0, 2 * 365 * 86400);
  std::uniform_int_distribution<int> sender(0, 499), thread_len(1, 6), coin(0, 3);
  size_t thread = 0;
  int left = 0;
  for (size_t i = 0; i < n; ++i) {
    const bool reply = left > 0;  // the first message of a thread starts it
    if (!reply) {
      ++thread;
      left = thread_len(rng);
    }
    --left;
    model::MailItem m;
    m.folder = kInbox;
    m.subject = (reply ? "RE: Topic " : "Topic ") + std::to_string(thread);
    m.message_id = std::to_string(i) + "@b";
    if (reply) m.in_reply_to = {std::to_string(i - 1) + "@b"};
    const int who = sender(rng);
    m.from = mime::Mailbox{"Sender " + std::to_string(who), "s" + std::to_string(who) + "@x"};
    m.received = base::DateTime{kNow - age(rng), 0};
    m.read = coin(rng) != 0;
    m.size = static_cast<uint64_t>(2000 + who * 97);
    const int64_t received = m.received.unix;
    model::insert_mail_item(data, std::move(m));
    if (!reply && thread % 10 == 0) {
      model::MailItem sent;
      sent.folder = kSentItems;
      sent.subject = "RE: Topic " + std::to_string(thread);
      sent.message_id = "sent" + std::to_string(i) + "@b";
      sent.in_reply_to = {std::to_string(i) + "@b"};
      sent.from = mime::Mailbox{"Me", "me@x"};
      sent.received = base::DateTime{received + 600, 0};
      sent.read = true;
      sent.size = 1500;
      model::insert_mail_item(data, std::move(sent));
    }
  }
  return made.emplace(n, std::move(data)).first->second;
}

std::unique_ptr<engine::Session> session(size_t n, bool conversations) {
  auto s = std::make_unique<engine::Session>(mailbox(n), std::vector<engine::CommandSpec>{});
  s->clock = base::DateTime{kNow, 0};
  s->current_folder = kInbox;
  if (conversations) {
    model::ViewSettings settings;
    settings.conversations = true;
    s->data.views.put(kInbox, settings);
  }
  return s;
}

void first_rows(benchmark::State& state, bool conversations) {
  auto s = session(static_cast<size_t>(state.range(0)), conversations);
  for (auto _ : state) {
    s->list_memo = engine::new_list_memo();
    benchmark::DoNotOptimize(engine::view_rows_range(*s, 0, kScreen).size());
  }
  state.counters["rows"] = static_cast<double>(engine::view_row_count(*s));
  state.counters["conversations"] =
      static_cast<double>(engine::list_model(*s).conversations.size());
}

void BM_FirstRowsByDate(benchmark::State& state) {
  first_rows(state, false);
}

void BM_FirstRowsConversations(benchmark::State& state) {
  first_rows(state, true);
}

void BM_RepeatedRows(benchmark::State& state) {
  auto s = session(static_cast<size_t>(state.range(0)), false);
  engine::view_rows_range(*s, 0, kScreen);
  for (auto _ : state) benchmark::DoNotOptimize(engine::view_rows_range(*s, 0, kScreen).size());
}

void BM_RowsAfterOneChange(benchmark::State& state) {
  auto s = session(static_cast<size_t>(state.range(0)), false);
  engine::view_rows_range(*s, 0, kScreen);
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick(0, s->data.mail.size() - 1);
  for (auto _ : state) {
    state.PauseTiming();
    model::MailItem item = *s->data.mail.nth(pick(rng));
    item.read = !item.read;
    item.received.unix -= 3600;
    model::replace_mail_item(s->data, item.id, std::move(item));
    state.ResumeTiming();
    benchmark::DoNotOptimize(engine::view_rows_range(*s, 0, kScreen).size());
  }
}

void BM_AllRowsByDate(benchmark::State& state) {
  auto s = session(static_cast<size_t>(state.range(0)), false);
  for (auto _ : state) {
    s->list_memo = engine::new_list_memo();
    benchmark::DoNotOptimize(engine::view_rows(*s).size());
  }
}

BENCHMARK(BM_FirstRowsByDate)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowsAfterOneChange)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRowsConversations)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllRowsByDate)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
