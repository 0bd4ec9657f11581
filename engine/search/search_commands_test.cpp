#include "engine/search/search_commands.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "base/testing/scratch_folder.h"
#include "engine/dispatcher.h"
#include "engine/search/search_index.h"
#include "engine/search/search_state.h"
#include "engine/session.h"
#include "engine/testing/test_commands.h"
#include "search/index_refresh.h"

namespace qm::engine {
namespace {

using base::JsonObject;
using base::JsonValue;

constexpr model::FolderId kInbox = 1, kDeletedItems = 4;

std::vector<CommandSpec> registry() {
  std::vector<CommandSpec> all = search_command_table();
  for (const auto& spec : testing::test_command_table()) all.push_back(spec);
  return all;
}

class SearchCommands : public ::testing::Test {
 protected:
  SearchCommands() : session(testing::sample_data(), registry()) {
    session.current_folder = kInbox;
    session.clock = base::DateTime{1717243200, 0};
  }

  JsonValue run(std::string_view id, JsonObject args = {}) {
    auto result = execute_command(session, id, JsonValue(std::move(args)));
    EXPECT_TRUE(result.has_value())
        << id << ": " << (result ? "" : fmt_command_error(result.error()));
    return result ? *result : JsonValue();
  }
  std::string error(std::string_view id, JsonObject args) {
    auto result = execute_command(session, id, JsonValue(std::move(args)));
    return result ? "ok" : fmt_command_error(result.error());
  }
  static std::string text(const JsonValue& v) { return base::to_json(v).value_or("?"); }
  uint64_t new_mail(std::string subject, model::FolderId folder = kInbox) {
    return *run("test.newMail", {{"folder", folder}, {"subject", std::move(subject)}})
                .find("id")
                ->as_u64();
  }

  Session session;
};

TEST_F(SearchCommands, QueryStoresTrimmedTextAndCommitsToRecent) {
  const JsonValue state = run("search.query", {{"text", "  message 1 "}, {"commit", true}});
  EXPECT_EQ(text(*state.find("query")), "\"message 1\"");
  EXPECT_EQ(text(*state.find("parsed")), "\"message 1\"");
  EXPECT_EQ(*state.find("results")->as_u64(), 1u);
  run("search.query", {{"text", "message 1"}, {"commit", true}});
  EXPECT_EQ(session.search->recent, std::vector<std::string>{"message 1"});
  const JsonValue blank = run("search.query", {{"text", "   "}, {"commit", true}});
  EXPECT_EQ(*blank.find("results")->as_u64(), 0u);
  EXPECT_EQ(session.search->recent.size(), 1u);
  EXPECT_EQ(error("search.query", {{"text", 5}}), "bad parameters: `text` (string) required");
  std::string long_text;
  for (int i = 0; i < 5000; ++i) long_text += "é";
  run("search.query", {{"text", long_text}});
  EXPECT_EQ(session.view.search.size(), 8000u);
}

TEST_F(SearchCommands, HitsFollowChangesMadeThroughTheDispatcher) {
  const uint64_t id = new_mail("Budget review");
  const JsonValue found = run("search.query", {{"text", "budget"}});
  ASSERT_EQ(found.find("hits")->as_array()->size(), 1u);
  EXPECT_EQ(*found.find("hits")->as_array()->front().find("id")->as_u64(), id);
  EXPECT_EQ(*run("search.query", {{"text", "budget isread:yes"}}).find("results")->as_u64(), 0u);
  const uint64_t generation = session.search->index.generation;
  run("test.markRead", {{"id", id}, {"read", true}});
  EXPECT_TRUE(session.search->index.pending.contains(id));
  EXPECT_GT(session.search->index.generation, generation);
  EXPECT_EQ(*run("search.query", {{"text", "budget isread:yes"}}).find("results")->as_u64(), 1u);
  run("test.deleteMail", {{"id", id}});
  EXPECT_EQ(*run("search.query", {{"text", "budget"}}).find("results")->as_u64(), 0u);
}

TEST_F(SearchCommands, ScopeRecentAndClose) {
  EXPECT_EQ(text(*run("search.scope").find("scope")), "\"allMailboxes\"");
  run("search.scope", {{"scope", "currentFolder"}});
  const JsonValue flag = run("search.scope", {{"includeDeleted", true}});
  EXPECT_EQ(text(*flag.find("scope")), "\"currentFolder\"");
  EXPECT_TRUE(session.search->include_deleted);
  EXPECT_EQ(error("search.scope", {{"scope", "AllMailboxes"}}),
            "bad parameters: unknown scope `AllMailboxes`");
  EXPECT_EQ(error("search.scope", {{"store", "nobody"}}),
            "bad parameters: no account or data file named `nobody`");
  const JsonValue store = run("search.scope", {{"store", "ME"}});
  EXPECT_EQ(text(*store.find("store")), "\"ME\"");
  EXPECT_EQ(text(*store.find("on")), "true");

  EXPECT_EQ(error("search.recent", {{"index", 0}}), "bad parameters: no recent search at index 0");
  EXPECT_EQ(error("search.recent", {{"index", "0"}}),
            "bad parameters: no recent search at index \"0\"");
  EXPECT_EQ(text(run("search.recent")),
            "{\"items\":[],\"max\":10,\"placeholder\":\"No Recent Searches\"}");
  run("search.query", {{"text", "first"}});
  EXPECT_EQ(text(run("search.close")), "{\"query\":\"\"}");
  run("search.query", {{"text", "second"}, {"commit", true}});
  EXPECT_EQ(session.search->recent, (std::vector<std::string>{"second", "first"}));
  const JsonValue picked = run("search.recent", {{"index", 1}});
  EXPECT_EQ(text(*picked.find("query")), "\"first\"");
  EXPECT_EQ(session.search->recent.front(), "first");
  EXPECT_EQ(text(run("search.recent", {{"clear", true}, {"index", 3}})),
            "{\"items\":[],\"placeholder\":\"No Recent Searches\"}");
}

TEST_F(SearchCommands, ResultRowsSkipItemsNoLongerInTheDataSet) {
  const uint64_t kept = new_mail("zebra one");
  const JsonValue results = run("search.results", {{"query", "zebra"}, {"limit", -1}});
  EXPECT_EQ(text(*results.find("items")),
            "[{\"folder\":1,\"from\":\"\",\"id\":" + std::to_string(kept) +
                ",\"kind\":\"email\",\"read\":false,\"received\":0,\"subject\":\"zebra one\"}]");
  const std::vector<search::SearchHit> hits = {{999999, 0, 1.0f}, {kept, 0, 0.5f}};
  EXPECT_EQ(search_hit_rows(session, hits, 1).as_array()->size(), 0u);
  EXPECT_EQ(search_hit_rows(session, hits, 5).as_array()->size(), 1u);
  EXPECT_EQ(error("search.includeOlderResults", {}),
            "not available: all items are already available locally");
}

TEST_F(SearchCommands, Highlights) {
  EXPECT_EQ(error("search.highlights", {{"text", "ab"}, {"field", "Subject"}}),
            "bad parameters: unknown field `Subject`");
  EXPECT_EQ(text(run("search.highlights", {{"text", ""}, {"query", "a"}})), "{\"ranges\":[]}");
  EXPECT_EQ(text(run("search.highlights", {{"text", "Crème brûlée"}, {"query", "brulee"}})),
            "{\"ranges\":[{\"charEnd\":12,\"charStart\":6,\"end\":15,\"start\":7}]}");
  model::MailItem m;
  m.folder = kInbox;
  m.from = mime::Mailbox{std::nullopt, "ann@example.com"};
  const uint64_t id = model::insert_mail_item(session.data, m);
  EXPECT_EQ(text(run("search.highlights", {{"id", id}, {"field", "from"}, {"query", "ann"}})),
            "{\"ranges\":[{\"charEnd\":3,\"charStart\":0,\"end\":3,\"start\":0}]}");
  EXPECT_EQ(error("search.highlights", {{"id", 999999}}),
            "bad parameters: no message with id 999999");
  EXPECT_EQ(error("search.highlights", {}),
            "bad parameters: `text` (string) or `id` (number) required");
  EXPECT_EQ(text(run("search.highlights", {{"text", "ann"}})), "{\"ranges\":[]}");  // no search
}

TEST_F(SearchCommands, IndexingStatusRefreshesAndReports) {
  const size_t before = session.requests.size();
  const JsonValue status = run("search.searchTools", {{"tool", "indexingStatus"}});
  EXPECT_EQ(text(status), "{\"dialog\":\"indexingStatus\",\"items\":6,\"remaining\":0,\"terms\":" +
                              text(*status.find("terms")) + "}");
  EXPECT_EQ(session.requests.size(), before + 1);
  EXPECT_EQ(error("search.searchTools", {{"tool", "reindex"}}),
            "bad parameters: unknown search tool `reindex`");
  EXPECT_EQ(text(run("search.searchTools")), "{\"dialog\":\"searchTools\"}");
}

TEST_F(SearchCommands, AFailureWhileHoldingTheIndexLockPoisonsIt) {
  try {
    IndexLock lock(session);
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(session.search->poisoned);
  refresh_index_locked(session);
  {
    IndexLock lock(session);
    EXPECT_TRUE(lock.index().dirty);
  }
  EXPECT_TRUE(session.search->poisoned);
}

TEST_F(SearchCommands, OneMessageAgainstASearchText) {
  session.own_addresses = {"me@example.com"};
  model::MailItem m;
  m.from = mime::Mailbox{std::nullopt, "boss@example.com"};
  m.sender = mime::Mailbox{std::nullopt, "ME@example.com"};
  m.received = base::DateTime{1717243200 - 3600, 0};
  EXPECT_TRUE(item_matches_search(session, m, "from:me"));
  EXPECT_TRUE(item_matches_search(session, m, "received:today"));
  session.clock = base::DateTime{1717243200 + 86400, 0};
  EXPECT_FALSE(item_matches_search(session, m, "received:today"));
}

TEST_F(SearchCommands, SearchFoldersSearchTheirAccountOutsideDeletedItems) {
  new_mail("unread in inbox");
  new_mail("unread in trash", kDeletedItems);
  for (const auto& m : session.data.mail) {
    if (m.subject.starts_with("Message")) {
      model::MailItem read = m;
      read.read = true;
      session.data.mail.put(std::move(read));
    }
  }
  model::Folder f;
  f.id = model::allocate_id(session.data);
  f.account = 1;
  f.parent = 10;
  f.kind = model::FolderKind::Search;
  f.name = "Unread mail";
  f.search_query = "isread:no";
  session.data.folders.put(f);
  const auto ids = search_folder_items(session, f.id);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(session.data.mail.find(ids[0])->subject, "unread in inbox");
  EXPECT_EQ(search_folder_hits(session, f.id), (search::QueryCounts{1, 1}));
  EXPECT_TRUE(search_folder_items(session, kInbox).empty());
  EXPECT_EQ(search_folder_hits(session, kInbox), (search::QueryCounts{0, 0}));
}

}  // namespace
}  // namespace qm::engine

namespace qm::engine {
namespace {

TEST(SearchFirstBuild, AnOpenedProfileIsIndexedAwayFromTheCallerAndChangesAreKept) {
  base::testing::ScratchFolder folder;
  Session session = testing::open_profile(folder.path(), testing::sample_data());
  ASSERT_TRUE(session.search->first_build.valid());
  // A change made while the build may still run: noted as pending, found afterwards.
  model::MailItem m;
  m.folder = kInbox;
  m.subject = "late arrival";
  const uint64_t late = model::insert_mail_item(session.data, m);
  model::MailItem renamed = *session.data.mail.begin();
  renamed.subject = "renamed first";
  session.data.mail.put(renamed);
  const store::JournalOp ops[] = {store::PutMail{renamed}};
  index_apply_ops(session, ops);
  const search::ScopeFilter everywhere;
  auto ids = [&](std::string_view text) {
    std::vector<uint64_t> found;
    for (const auto& hit : query_index(session, text, everywhere)) found.push_back(hit.id);
    return found;
  };
  EXPECT_EQ(ids("late"), std::vector<uint64_t>{late});
  EXPECT_EQ(ids("renamed"), std::vector<uint64_t>{renamed.id});
  EXPECT_EQ(ids("message").size(), 3u);
  EXPECT_FALSE(session.search->first_build.valid());
  // Every item was indexed once by the build and the changed ones once more after it.
  EXPECT_EQ(session.search->index.removed, 1u);
}

}  // namespace
}  // namespace qm::engine
