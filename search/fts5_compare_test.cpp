// The index's hit sets against SQLite's FTS5 full-text index over the same folded tokens:
// an independent inverted index that answers words, prefixes, phrases, columns and
// AND / OR / NOT the same way.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "search/evaluate.h"
#include "search/tokenizer.h"

namespace qm::search {
namespace {

// Stands between two texts of one field so that FTS5 phrases cannot run across them, as
// the index's separator does. No query below begins with its first letter.
constexpr std::string_view kSeparator = "zzsep";

std::string folded_column(const std::vector<std::string>& texts) {
  std::string column;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) (column += ' ') += kSeparator;
    for (const auto& token : token_texts(texts[i])) (column += ' ') += token;
  }
  return column;
}

ItemFields random_item(std::mt19937& rng, uint64_t id) {
  static const std::vector<std::string> words = {
      "Red",  "dog", "rèd", "reddish", "invoice", "invoices", "big",  "straße", "Ærø",
      "东京", "ann", "x",   "budget",  "Report",  "q3",       "dogs", "bigger"};
  std::uniform_int_distribution<size_t> word(0, words.size() - 1);
  std::uniform_int_distribution<int> len(0, 7), small(0, 3);
  auto text = [&] {
    std::string s;
    for (int n = len(rng); n > 0; --n) (s += words[word(rng)]) += small(rng) ? " " : ", ";
    return s;
  };
  ItemFields f;
  f.id = id;
  f.subject = text();
  f.body = text() + "\n" + text();
  for (int n = small(rng); n > 0; --n) f.to.push_back({text(), words[word(rng)] + "@x.test"});
  for (int n = small(rng) % 2; n > 0; --n) f.from.push_back({text(), "ann@example.com"});
  if (small(rng) == 0) f.cc.push_back({"", "big@x.test"});
  if (small(rng) == 0) f.attachments = {text() + ".pdf", "report.xls"};
  return f;
}

class Fts5 {
 public:
  Fts5() {
    EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    exec(
        "CREATE VIRTUAL TABLE t USING fts5(subject, sender, recipient, copy, body, "
        "attachment, tokenize = 'ascii')");
  }
  ~Fts5() { sqlite3_close(db_); }

  void insert(const ItemFields& f) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_,
                       "INSERT INTO t(rowid, subject, sender, recipient, copy, body, attachment) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(f.id));
    for (int order = 0; order < kFieldCount; ++order) {
      const std::string column = folded_column(field_texts(f, static_cast<uint8_t>(1 << order)));
      sqlite3_bind_text(st, order + 2, column.c_str(), -1, SQLITE_TRANSIENT);
    }
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }

  std::vector<uint64_t> match(std::string_view expression) {
    std::vector<uint64_t> ids;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT rowid FROM t WHERE t MATCH ? ORDER BY rowid", -1, &st,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(st, 1, expression.data(), static_cast<int>(expression.size()),
                      SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      ids.push_back(static_cast<uint64_t>(sqlite3_column_int64(st, 0)));
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_) << " in " << expression;
    sqlite3_finalize(st);
    return ids;
  }

 private:
  void exec(const char* sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
  }
  sqlite3* db_ = nullptr;
};

TEST(Fts5Comparison, HitSetsAgree) {
  std::mt19937 rng(42);
  SearchIndex index;
  Fts5 fts;
  for (uint64_t id = 1; id <= 400; ++id) {
    const ItemFields f = random_item(rng, id);
    index_item(index, f);
    fts.insert(f);
  }
  struct Case {
    std::string_view query, fts5;
  } cases[] = {
      {"red", "red*"},
      {"\"red\"", "red"},
      {"Rèd dog", "red* AND dog*"},
      {"\"red dog\"", "\"red dog\""},
      {"\"big re*\"", "\"big re\"*"},
      {"\"dog x test\"", "\"dog x test\""},
      {"invo", "invo*"},
      {"Straße", "strasse*"},
      {"aero", "aero*"},
      {"东", "东*"},
      {"subject:report", "{subject} : report*"},
      {"tocc:big", "{recipient copy} : big*"},
      {"participants:ann", "{sender recipient copy} : ann*"},
      {"attachments:pdf", "{attachment} : pdf*"},
      {"body:\"budget q3\"", "{body} : \"budget q3\""},
      {"red OR budget", "red* OR budget*"},
      {"dog -red", "dog* NOT red*"},
      {"(dog OR invoice) -subject:big", "(dog* OR invoice*) NOT {subject} : big*"},
      {"from:\"example com\" to:x", "{sender} : \"example com\" AND {recipient} : x*"},
      {"b", "b*"},
  };
  for (const auto& c : cases) {
    std::vector<uint64_t> ours;
    const ItemSet set = evaluate_in_scope(index, parse_query(c.query), {}, {});
    for_each_item(set, index.items.size(), [&](uint32_t n) { ours.push_back(index.items[n].id); });
    std::sort(ours.begin(), ours.end());
    const auto theirs = fts.match(c.fts5);
    EXPECT_EQ(ours, theirs) << c.query;
    EXPECT_FALSE(theirs.empty()) << c.query;
  }
}

}  // namespace
}  // namespace qm::search
