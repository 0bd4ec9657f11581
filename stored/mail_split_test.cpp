#include "stored/mail_split.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/executor.h"
#include "model/testing/sample_records.h"
#include "stored/envelopes.h"
#include "stored/io.h"
#include "stored/mailbox.h"

namespace qm::stored {
namespace {

// 60 items: enough for many pieces, each an entry boundary candidate.
model::Mailbox sample(size_t items = 60) {
  model::Mailbox mailbox;
  mailbox.folders.put(model::testing::folder(1, "Inbox"));
  mailbox.folders.put(model::testing::folder(2, "Sent"));
  for (size_t i = 0; i < items; ++i) {
    model::MailItem item =
        model::testing::mail_item(100 + i, fmt::format("\"{}\" caf\u00e9,\"7\":{{", i));
    item.body.text = std::string(i * 3, 'b');
    item.categories = {"Blue"};
    mailbox.mail.put(std::move(item));
  }
  model::Contact contact;
  contact.id = 900;
  mailbox.contacts.put(contact);
  contact.id = 901;
  mailbox.contacts.put(contact);
  mailbox.next_id = 901;
  return mailbox;
}

std::string text_of(const model::Mailbox& mailbox) {
  std::string text;
  EXPECT_TRUE(write_mailbox_to_vec(mailbox, text));
  return text;
}

// The outcome of the usual read: the data set or the error text.
struct Outcome {
  std::optional<model::Mailbox> mailbox;
  std::string error;
};

Outcome usual_read(std::string_view text) {
  Outcome out;
  model::Mailbox mailbox;
  auto read = read_json_text(text, [&](base::JsonReader& in) { return read_mailbox(in, mailbox); });
  if (read) {
    out.mailbox = std::move(mailbox);
  } else {
    out.error = read.error().text();
  }
  return out;
}

// Reads as the snapshot reader does: in pieces when that works, else the usual way.
Outcome split_read(std::string_view text, bool& split) {
  model::Mailbox mailbox;
  split = read_with_split_mail(
      text, 1,
      [&](std::string_view part) {
        mailbox = model::Mailbox{};
        return bool(
            read_json_text(part, [&](base::JsonReader& in) { return read_mailbox(in, mailbox); }));
      },
      8, 0);
  if (!split) return usual_read(text);
  return Outcome{std::move(mailbox), ""};
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SplitMailRead, GivesWhatTheUsualReadGives) {
  if (base::work_threads() < 2) GTEST_SKIP() << "one core";
  const std::string text = text_of(sample());
  struct Case {
    const char* name;
    std::string text;
    bool split;  // whether the pieces are used
  };
  const Case cases[] = {
      {"plain", text, true},
      // An id twice: the later entry wins, as in the usual read.
      {"repeated id", replaced(text, "\"150\":", "\"101\":"), true},
      // Entries out of order.
      {"ids out of order", replaced(text, "\"102\":", "\"999\":"), true},
      // Unknown members that look like entries of an id-keyed map inside items.
      {"digit keys inside items",
       replaced(replaced(text, "\"categories\":[\"Blue\"]", "\"categories\":[\"Blue\"],\"5\":{}"),
                "\"subject\":\"\\\"40", "\"3\":{\"4\":[]},\"subject\":\"\\\"40"),
       false},
      // A fault in a late item: the usual read reports it with its place.
      {"fault", replaced(text, "\"folder\":1,\"message_id\"", "\"folder\":-1,\"message_id\""),
       false},
      {"a second mail map", replaced(text, "\"next_id\":", "\"mail\":{},\"next_id\":"), false},
      {"an empty mail map",
       text.substr(0, text.find("\"mail\":{") + 8) + text.substr(text.find("},\"appointments\"")),
       false},
  };
  for (const Case& c : cases) {
    bool split = false;
    const Outcome got = split_read(c.text, split);
    const Outcome want = usual_read(c.text);
    EXPECT_EQ(got.error, want.error) << c.name;
    EXPECT_EQ(got.mailbox, want.mailbox) << c.name;
    if (c.split) {
      EXPECT_TRUE(split) << c.name;
    }
  }
}

TEST(SplitMailRead, ReadsASnapshotFileInPieces) {
  if (base::work_threads() < 2) GTEST_SKIP() << "one core";
  const model::Mailbox mailbox = sample(200);
  const std::string text =
      "{\"quillmere_snapshot\":1,\"generation\":4,\"mailbox\":" + text_of(mailbox) + "}";
  SnapshotFile file;
  const bool split = read_with_split_mail(
      text, 2,
      [&](std::string_view part) {
        file = SnapshotFile{};
        return bool(read_json_text(
            part, [&](base::JsonReader& in) { return read_snapshot_file(in, file); }));
      },
      8, 0);
  ASSERT_TRUE(split);
  EXPECT_EQ(file.generation, 4u);
  EXPECT_EQ(file.mailbox, mailbox);
}

TEST(SplitMailRead, LeavesShortTextsToTheUsualRead) {
  const std::string text = text_of(sample());
  EXPECT_FALSE(read_with_split_mail(text, 1, [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace qm::stored
