#include "engine/sample/sample_mailbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/json_value_reader.h"
#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"
#include "engine/sample/sample_contents.h"
#include "engine/testing/sample_session.h"
#include "mime/header_access.h"
#include "mime/message.h"
#include "model/conversation.h"
#include "model/folder_tree.h"
#include "store/store.h"

namespace qm::engine {
namespace {

using model::FolderRole;

base::DateTime utc(int64_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                   uint8_t second) {
  return *base::unix_from_civil(year, month, day, hour, minute, second, 0);
}

struct Instant {
  const char* name;
  base::DateTime now;
};

// The moments the sample must look right at: around a day's edges, before 1970 and at the
// end of the range of times the store takes.
const Instant kInstants[] = {
    {"after_midnight", utc(2024, 3, 14, 0, 0, 1)},
    {"noon", utc(2024, 3, 14, 12, 0, 0)},
    {"before_midnight", utc(2024, 3, 14, 23, 59, 59)},
    {"in_1969", utc(1969, 7, 20, 15, 0, 0)},
    {"near_the_end", base::DateTime{base::kMaxUnixYear9999 - 30, 0}},
};

using testing::folder_named;

// The sample message of each table index, found by its Message-ID.
std::map<size_t, const model::MailItem*> by_index(const model::Mailbox& data) {
  std::map<size_t, const model::MailItem*> out;
  for (size_t i = 0; i < 40; ++i) out[i] = data.mail.find(testing::sample_mail_id(data, i));
  return out;
}

size_t count_in(const model::Mailbox& data, std::string_view folder) {
  return model::mail_in_folder(data, folder_named(data, folder)).size();
}

class SampleAtInstant : public ::testing::TestWithParam<Instant> {};

TEST_P(SampleAtInstant, HoldsTheTableCountsAndEveryMessageReadsBack) {
  const base::DateTime now = GetParam().now;
  const model::Mailbox data = build_sample_mailbox(now);
  const std::vector<sample::SampleMessage> table = sample::sample_messages();

  ASSERT_EQ(data.accounts->size(), 1u);
  EXPECT_EQ(data.mail.size(), 40u);
  const std::pair<std::string_view, size_t> folders[] = {
      {"Inbox", 23}, {"Projects", 3},   {"Receipts", 2},      {"Sent Items", 5},
      {"Drafts", 2}, {"Junk Email", 2}, {"Deleted Items", 2}, {"Archive", 1}};
  for (const auto& [name, count] : folders) EXPECT_EQ(count_in(data, name), count) << name;
  EXPECT_EQ(data.appointments.size(), 5u);
  EXPECT_EQ(data.contacts.size(), 6u);
  EXPECT_EQ(data.tasks.size(), 3u);
  EXPECT_EQ(data.notes.size(), 2u);

  const auto items = by_index(data);
  ASSERT_EQ(items.size(), 40u);
  const model::FolderId inbox = folder_named(data, "Inbox");
  std::set<size_t> unread;
  std::set<size_t> other;
  for (const auto& [index, item] : items) {
    const sample::SampleMessage& m = table[index];
    SCOPED_TRACE(index);
    EXPECT_LE(item->received.unix, now.unix);
    EXPECT_EQ(item->subject, m.subject);
    ASSERT_TRUE(item->raw.has_value());
    auto parsed = mime::parse_raw_message(*item->raw);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(mime::header_subject(*parsed), m.subject);
    ASSERT_TRUE(item->from.has_value());
    EXPECT_EQ(item->from->addr, m.from.address);
    EXPECT_EQ(item->to.size(), m.to.size());
    EXPECT_EQ(item->cc.size(), m.cc.size());
    ASSERT_EQ(item->attachments.size(), m.attachments.size());
    for (size_t a = 0; a < m.attachments.size(); ++a) {
      EXPECT_EQ(item->attachments[a].filename, m.attachments[a].name);
      EXPECT_EQ(item->attachments[a].size, m.attachments[a].size);
    }
    if (item->folder == inbox && !item->read) unread.insert(index);
    if (item->folder == inbox && item->focus == model::MailFocus::Other) other.insert(index);
  }
  EXPECT_EQ(unread, (std::set<size_t>{3, 4, 5, 6, 17, 36}));
  EXPECT_EQ(other, (std::set<size_t>{6, 10, 14}));
}

INSTANTIATE_TEST_SUITE_P(Instants, SampleAtInstant, ::testing::ValuesIn(kInstants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleMailboxTest, TodaysMessagesLaterThanNowMoveBeforeIt) {
  const base::DateTime now = utc(2024, 3, 14, 8, 0, 0);
  const model::Mailbox data = build_sample_mailbox(now);
  const auto items = by_index(data);
  const int64_t minute = 60;
  EXPECT_EQ(items.at(4)->received.unix, now.unix - 5 * minute);   // 09:10 becomes 07:55
  EXPECT_EQ(items.at(5)->received.unix, now.unix - 6 * minute);   // 11:45 becomes 07:54
  EXPECT_EQ(items.at(3)->received.unix, now.unix - 30 * minute);  // 07:30 stays
  EXPECT_EQ(items.at(29)->received.unix, now.unix);               // 08:00 stays
  EXPECT_EQ(items.at(0)->received, utc(2024, 3, 5, 9, 15, 0));
  // Built twice on one day, before any time of day is passed, the data sets are equal.
  EXPECT_EQ(build_sample_mailbox(now), data);
}

TEST(SampleMailboxTest, MessagesCarryTheirIdsThreadsAndStates) {
  const base::DateTime now = utc(2024, 3, 14, 12, 0, 0);
  const model::Mailbox data = build_sample_mailbox(now);
  const auto items = by_index(data);
  EXPECT_EQ(items.at(0)->message_id, "sample-00.quillmere@example.com");
  EXPECT_EQ(items.at(1)->message_id, "sample-01.quillmere@example.org");  // the user's domain
  EXPECT_EQ(items.at(39)->message_id, "sample-39.quillmere@example.com");

  // The kickoff thread: each message points at its predecessor and all share a conversation.
  EXPECT_EQ(items.at(1)->in_reply_to, std::vector<std::string>{*items.at(0)->message_id});
  EXPECT_EQ(items.at(1)->references, std::vector<std::string>{*items.at(0)->message_id});
  EXPECT_EQ(items.at(2)->in_reply_to, std::vector<std::string>{*items.at(1)->message_id});
  EXPECT_EQ(items.at(0)->conversation, items.at(2)->conversation);
  EXPECT_EQ(items.at(0)->conversation, items.at(1)->conversation);
  EXPECT_EQ(items.at(0)->response, model::ReplyState(model::Replied{items.at(1)->received}));
  // A reply by subject alone joins the conversation without In-Reply-To.
  EXPECT_TRUE(items.at(25)->in_reply_to.empty());
  EXPECT_EQ(items.at(25)->conversation, items.at(7)->conversation);
  EXPECT_EQ(items.at(12)->response, model::ReplyState(model::Forwarded{items.at(26)->received}));
  EXPECT_EQ(items.at(30)->conversation, std::optional<uint64_t>(0));  // empty subject

  EXPECT_EQ(items.at(11)->categories,
            (std::vector<std::string>{"Red category", "Orange category"}));
  EXPECT_NE(items.at(11)->raw->find("Keywords: Red category, Orange category"), std::string::npos);
  EXPECT_EQ(items.at(3)->importance, model::Importance::High);
  EXPECT_EQ(items.at(38)->importance, model::Importance::Low);
  for (size_t draft : {29, 30}) {
    EXPECT_TRUE(items.at(draft)->is_draft);
    EXPECT_TRUE(items.at(draft)->read);
    EXPECT_FALSE(items.at(draft)->sent.has_value());
    EXPECT_NE(items.at(draft)->raw->find("X-Unsent: 1"), std::string::npos);
  }
  EXPECT_TRUE(items.at(30)->to.empty());
  const model::FolderId sent = *model::folder_by_role(data, 1, FolderRole::SentItems);
  for (const model::MailItem* item : model::mail_in_folder(data, sent)) EXPECT_TRUE(item->read);

  const base::DateTime today{utc(2024, 3, 14, 0, 0, 0).unix, 0};
  EXPECT_EQ(items.at(4)->flag, model::FlagState(model::FlagState::Flagged{
                                   "Follow up", today, base::add_days(today, 3), std::nullopt}));
  EXPECT_EQ(
      items.at(8)->flag,
      model::FlagState(model::FlagState::Complete{base::add_seconds(items.at(8)->received, 3600)}));
  EXPECT_NE(items.at(5)->body.text->find("@Robin Hale!"), std::string::npos);
  EXPECT_NE(items.at(23)->body.html->find("<td>Laptop stand</td>"), std::string::npos);
}

TEST(SampleMailboxTest, AccountFoldersAndOtherRecords) {
  const model::Mailbox data = build_sample_mailbox(utc(2024, 3, 14, 12, 0, 0));
  const model::Account& account = data.accounts->front();
  EXPECT_EQ(account.display_name, "Quillmere Sample");
  EXPECT_EQ(account.address, "robin.hale@example.org");
  EXPECT_EQ(account.sender_name, "Robin Hale");
  const model::FolderId inbox = *model::folder_by_role(data, account.id, FolderRole::Inbox);
  EXPECT_EQ(model::folder_path_text(data, folder_named(data, "Projects")), "Inbox\\Projects");
  EXPECT_EQ(data.folders.find(folder_named(data, "Receipts"))->parent, inbox);

  const model::Appointment& standup = *data.appointments.begin();
  EXPECT_EQ(standup.start, utc(2024, 3, 14, 9, 0, 0));
  EXPECT_EQ(standup.uid, "sample-standup@example.org");
  ASSERT_TRUE(standup.recurrence.has_value());
  EXPECT_EQ(standup.recurrence->rrule, "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR");
  EXPECT_EQ(standup.attendees.size(), 3u);
  const model::Contact& manager = *data.contacts.begin();
  EXPECT_EQ(manager.file_as, "Lindgren, Maya");
  EXPECT_EQ(manager.phones, (std::vector<model::PhoneEntry>{{"Business", "+1 555 0101"}}));
  const model::Task& room = *std::next(data.tasks.begin());
  EXPECT_EQ(room.status, model::TaskStatus::Completed);
  EXPECT_EQ(room.completed, utc(2024, 3, 5, 0, 0, 0));
  EXPECT_NE(data.notes.begin()->text.find("Network: Tidewater-Guest"), std::string::npos);
}

TEST(SampleMailboxTest, GeneratedContent) {
  EXPECT_EQ(sample_newsletter_text("Heading", {{"One", "first"}, {"Two", "second"}}),
            "Heading\n\n* One\n  first\n\n* Two\n  second\n\n");
  const std::string html = sample_newsletter_html("Sender", "Head", {{"T", "x"}});
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sender"));
  EXPECT_NE(html.find("<a href=\"https://example.net/unsubscribe\">Unsubscribe</a>"),
            std::string::npos);
  EXPECT_TRUE(html.ends_with("</td></tr></table></body></html>"));

  const std::string big = sample_attachment_content("Quarterly report draft.pdf", 140000);
  EXPECT_EQ(big.size(), 140000u);
  EXPECT_TRUE(big.starts_with("Quillmere sample attachment: Quarterly report draft.pdf\n"));
  EXPECT_EQ(sample_attachment_content("a.txt", 5), "Quill");
  EXPECT_EQ(sample_attachment_content("a.txt", 0), "");
  EXPECT_EQ(sample_attachment_content("a.txt", 300), sample_attachment_content("a.txt", 300));
}

// Python's email package reads every message of every instant as our parser does, and its
// own run of the filler generator gives the attachments' bytes.
TEST(SampleMailboxTest, PythonEmailReadsTheSameMessages) {
  if (!base::testing::python_ready()) GTEST_SKIP() << "python3 missing";
  base::testing::ScratchFolder dir;
  std::map<std::string, const model::MailItem*> expected;
  std::vector<model::Mailbox> built;
  built.reserve(std::size(kInstants));
  for (const Instant& instant : kInstants) {
    built.push_back(build_sample_mailbox(instant.now));
    for (const model::MailItem& item : built.back().mail) {
      const std::string name = std::string(instant.name) + "-" + std::to_string(item.id) + ".eml";
      base::testing::put_file(dir / name, *item.raw);
      expected[name] = &item;
    }
  }
  const std::string script = R"PY(
import email, email.policy, json, os, sys
folder = FOLDER
alphabet = "abcdefghijklmnopqrstuvwxyz0123456789 \n"
def filler(name, size):
    out = ("Quillmere sample attachment: " + name + "\n").encode()
    state = 0x12345678
    while len(out) < size:
        state = (state * 1103515245 + 12345) % 2**32
        out += alphabet[(state >> 16) % 38].encode()
    return out[:size]
def people(msg, field):
    header = msg[field]
    if header is None:
        return []
    return [[a.display_name, a.addr_spec] for a in header.addresses]
result = {}
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    files, content_ok = [], True
    for part in msg.walk():
        filename = part.get_filename()
        if filename is None:
            continue
        files.append(filename)
        data = part.get_payload(decode=True)
        content_ok = content_ok and data == filler(filename, len(data))
    result[name] = {"subject": str(msg["subject"] or ""), "from": people(msg, "from"),
                    "to": people(msg, "to"), "cc": people(msg, "cc"), "files": files,
                    "contentOk": content_ok, "defects": len(msg.defects)}
print(json.dumps(result))
)PY";
  const std::string with_folder =
      "FOLDER = " + std::string("'") + dir.path().string() + "'\n" + script;
  const std::optional<std::string> out = base::testing::run_python(with_folder);
  ASSERT_TRUE(out.has_value());
  auto json = base::read_json(*out);
  ASSERT_TRUE(json.has_value()) << *out;
  ASSERT_EQ(json->as_object()->size(), expected.size());
  auto people = [](const std::vector<mime::Mailbox>& list) {
    base::JsonArray out;
    for (const mime::Mailbox& m : list) {
      out.emplace_back(
          base::JsonArray{base::JsonValue(m.name.value_or("")), base::JsonValue(m.addr)});
    }
    return base::JsonValue(std::move(out));
  };
  for (const auto& [name, item] : expected) {
    SCOPED_TRACE(name);
    const base::JsonValue* seen = json->find(name);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(*seen->find("subject"), base::JsonValue(item->subject));
    EXPECT_EQ(*seen->find("from"), people({*item->from}));
    EXPECT_EQ(*seen->find("to"), people(item->to));
    EXPECT_EQ(*seen->find("cc"), people(item->cc));
    base::JsonArray files;
    for (const model::AttachmentMeta& a : item->attachments) files.emplace_back(a.filename);
    EXPECT_EQ(*seen->find("files"), base::JsonValue(std::move(files)));
    EXPECT_EQ(*seen->find("contentOk"), base::JsonValue(true));
    EXPECT_EQ(seen->find("defects")->as_u64(), std::optional<uint64_t>(0));
  }
}

// The snapshot a store writes of the sample built at one fixed moment, byte for byte
// (QM_UPDATE_GOLDEN=1 writes it anew after a deliberate change).
TEST(SampleMailboxTest, GoldenSnapshot) {
  const model::Mailbox data = build_sample_mailbox(utc(2024, 3, 14, 10, 30, 0));
  base::testing::ScratchFolder dir;
  {
    auto store = store::Store::open(dir.path());
    ASSERT_TRUE(store.has_value());
    ASSERT_TRUE(store->checkpoint(data).has_value());
  }
  std::ifstream in(dir / "mailbox.json", std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();

  const std::filesystem::path golden =
      std::filesystem::path(QM_TESTDATA_DIR) / "engine" / "sample_snapshot.json";
  const char* update = std::getenv("QM_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    base::testing::put_file(golden, written.str());
  }
  std::ifstream golden_in(golden, std::ios::binary);
  std::stringstream expected;
  expected << golden_in.rdbuf();
  ASSERT_FALSE(expected.str().empty()) << golden;
  EXPECT_EQ(written.str(), expected.str());
}

}  // namespace
}  // namespace qm::engine
