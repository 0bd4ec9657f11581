// The data set record and its junk filter settings.

#include "stored/mailbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/testing/temp_file.h"
#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using model::JunkSettings;
using model::Mailbox;
using namespace testing;

constexpr std::string_view kRequired =
    R"({"accounts":[],"folders":{},"mail":{},"appointments":{},"contacts":{},"tasks":{},)"
    R"("notes":{},"categories":[],"rules":[],"quick_steps":[],"views":{},"next_id":0})";

std::string mailbox_with(std::string_view extra) {
  std::string text(kRequired);
  return text.insert(text.size() - 1, extra);
}

TEST(StoredMailbox, TwelveRequiredKeysFiveDefaulted) {
  const Mailbox empty = read_ok<Mailbox>(kRequired);
  EXPECT_EQ(empty, Mailbox{});
  EXPECT_EQ(*empty.junk, JunkSettings{});
  EXPECT_EQ(read_ok<Mailbox>(mailbox_with(R"(,"version":3)")), Mailbox{});
  EXPECT_EQ(read_ok<Mailbox>("[[],{},{},{},{},{},{},[],[],[],{},0]"), Mailbox{});
  EXPECT_EQ(
      written(Mailbox{}),
      std::string(kRequired.substr(0, kRequired.size() - 1)) +
          R"(,"signatures":[],"signature_defaults":[],"recent_recipients":[],"custom_dictionary":[],)"
          R"("junk":{"level":"low","deleteSuspected":false,"disableLinks":true,)"
          R"("warnSuspiciousDomains":true,"trustContacts":true,"addRecipientsToSafe":false,)"
          R"("safeSenders":[],"safeRecipients":[],"blockedSenders":[],"blockedTlds":[],)"
          R"("blockedEncodings":[]}})");
  std::string no_mail_no_views(kRequired);
  no_mail_no_views.erase(no_mail_no_views.find(R"("mail":{},)"), 10);
  no_mail_no_views.erase(no_mail_no_views.find(R"("views":{},)"), 11);
  expect_read_cases<Mailbox>({
      {no_mail_no_views, "missing field `mail`"},
      {"[[],{},{},{},{},{},{},[],[],[],{}]",
       "invalid length 11, expected struct Mailbox with 17 elements"},
      {"[[],{},{},{},{},{},{},[],[],[],{},0,[],[],[],[],{},0]", "trailing characters"},
      {mailbox_with(R"(,"junk":null)"), "invalid type: null, expected struct JunkSettings"},
      {mailbox_with(R"(,"signatures":null)"), "invalid type: null, expected a sequence"},
      {mailbox_with(R"(,"next_id":1)"), "duplicate field `next_id`"},
      {mailbox_with(R"(,"custom_dictionary":[1])"), "invalid type: integer `1`, expected a string"},
      {"null", "invalid type: null, expected struct Mailbox"},
  });
}

TEST(StoredMailbox, IdKeyedMapsOrderByIdAndKeepTheLaterEntry) {
  const auto note = [](int id, std::string_view text) {
    return R"({"id":)" + std::to_string(id) + R"(,"folder":1,"text":")" + std::string(text) +
           R"(","color":"Blue","created":[0,0],"modified":[0,0],"categories":[]})";
  };
  std::string text(kRequired);
  text.replace(text.find(R"("notes":{})"), 10,
               R"("notes":{"10":)" + note(10, "a") + R"(,"2":)" + note(2, "b") + R"(,"7":)" +
                   note(7, "c") + R"(,"2":)" + note(99, "d") + "}");
  const Mailbox box = read_ok<Mailbox>(text);
  std::vector<uint64_t> keys;
  for (auto it = box.notes.begin(); it != box.notes.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<uint64_t>{2, 7, 10}));
  // The key is not compared with the record's own id.
  EXPECT_EQ(box.notes.find(2)->id, 99u);
  EXPECT_EQ(box.notes.find(2)->text, "d");
  const std::string back = written(box);
  EXPECT_LT(back.find(R"("2":{"id":99)"), back.find(R"("7":{"id":7)"));
  EXPECT_LT(back.find(R"("7":{"id":7)"), back.find(R"("10":{"id":10)"));
}

TEST(StoredJunkSettings, EveryKeyDefaulted) {
  JunkSettings high;
  high.level = model::JunkLevel::High;
  EXPECT_EQ(read_ok<JunkSettings>("{}"), JunkSettings{});
  EXPECT_EQ(read_ok<JunkSettings>("[]"), JunkSettings{});
  EXPECT_EQ(read_ok<JunkSettings>(R"({"level":"high"})"), high);
  JunkSettings six = read_ok<JunkSettings>(R"(["safeListsOnly",true,false,false,false,true])");
  EXPECT_EQ(six.level, model::JunkLevel::SafeListsOnly);
  EXPECT_TRUE(six.delete_suspected && six.add_recipients_to_safe);
  EXPECT_FALSE(six.disable_links || six.warn_suspicious_domains || six.trust_contacts);
  expect_read_cases<JunkSettings>({
      {R"({"level":"High"})",
       "unknown variant `High`, expected one of `noFiltering`, `low`, `high`, `safeListsOnly`"},
      {R"({"level":null})", "expected value"},
      {R"({"disableLinks":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"safeSenders":[null]})", "invalid type: null, expected a string"},
      {R"(["low",false,true,true,true,false,[],[],[],[],[],[]])", "trailing characters"},
      {R"({"level":"low","level":"low"})", "duplicate field `level`"},
  });
}

TEST(StoredMailbox, JournalBufferAndSnapshotFileGetTheSameBytes) {
  Mailbox box;
  box.next_id = 9;
  box.custom_dictionary = std::vector<std::string>{"caf\xC3\xA9", "x"};
  std::string journal = "{\"Replace\":";
  ASSERT_TRUE(write_mailbox_to_vec(box, journal));
  EXPECT_EQ(journal.substr(11), written(box));

  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  base::JsonFileSink sink(fileno(file));
  ASSERT_TRUE(write_mailbox_to_file(box, sink));
  ASSERT_TRUE(sink.flush());
  EXPECT_EQ(base::read_all_and_close(file), written(box));
}

TEST(StoredMailbox, AFailingFileEndsTheWrite) {
  Mailbox box;
  box.custom_dictionary = std::vector<std::string>(20000, "word");
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  base::JsonFileSink sink(fileno(file));
  std::fclose(file);  // every later write to the descriptor fails
  const auto written_to_file = write_mailbox_to_file(box, sink);
  ASSERT_FALSE(written_to_file.has_value());
  EXPECT_NE(written_to_file.error().error_number, 0);
}

}  // namespace
}  // namespace qm::stored
