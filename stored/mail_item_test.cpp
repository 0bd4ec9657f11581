// Mail items: the 31 keys, their required and optional forms, and the values only mail
// items hold (body, attachments, reply state, raw bytes).

#include "stored/mail_item.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using base::DateTime;
using model::MailItem;
using namespace testing;

// An item with every optional value absent, as the writer writes it.
constexpr std::string_view kBareItem =
    R"({"id":1,"folder":2,"message_id":null,"in_reply_to":[],"references":[],"subject":"",)"
    R"("from":null,"sender":null,"to":[],"cc":[],"bcc":[],"reply_to":[],"sent":null,)"
    R"("received":{"unix":0,"offset_min":0},"size":0,"read":false,"importance":"Normal",)"
    R"("sensitivity":"Normal","flag":"None","categories":[],"attachments":[],"preview":"",)"
    R"("body":{"format":"Html","text":null,"html":null},"is_draft":false,"response":"None",)"
    R"("focus":"Focused","conversation":null,"ignored":false,"remote_id":null,"blob":null,)"
    R"("raw":null})";

// The 23 required keys only.
constexpr std::string_view kRequiredOnly =
    R"({"id":1,"folder":2,"in_reply_to":[],"references":[],"subject":"","to":[],"cc":[],)"
    R"("bcc":[],"reply_to":[],"received":[0,0],"size":0,"read":false,"importance":"Normal",)"
    R"("sensitivity":"Normal","flag":"None","categories":[],"attachments":[],"preview":"",)"
    R"("body":{"format":"Html"},"is_draft":false,"response":"None","focus":"Focused",)"
    R"("ignored":false})";

// kRequiredOnly with the member `key` replaced by `member`, or removed when `member` is
// empty; a key it does not hold gets `member` added at the end.
std::string with(std::string_view key, std::string_view member) {
  std::string text(kRequiredOnly);
  const size_t at = text.find("\"" + std::string(key) + "\":");
  if (at == std::string::npos) return text.insert(text.size() - 1, "," + std::string(member));
  size_t end = at;
  for (int depth = 0; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '[' || c == '{') ++depth;
    if ((c == ']' || c == '}') && depth-- == 0) break;
    if (c == ',' && depth == 0) break;
  }
  if (!member.empty()) return text.replace(at, end - at, member);
  // Removing: take the comma after the member, or before it when it is the last one.
  return text[end] == ',' ? text.erase(at, end + 1 - at) : text.erase(at - 1, end - at + 1);
}

MailItem bare() {
  MailItem item;
  item.id = 1;
  item.folder = 2;
  return item;
}

TEST(StoredMailItem, WritesEveryKeyAndReadsTheRequiredOnes) {
  EXPECT_EQ(written(bare()), kBareItem);
  EXPECT_EQ(read_ok<MailItem>(kRequiredOnly), bare());
  EXPECT_EQ(read_ok<MailItem>(kBareItem), bare());
  EXPECT_EQ(read_ok<MailItem>(with("tags", R"("tags":["x"])")), bare());
}

TEST(StoredMailItem, RequiredKeysAndValueKinds) {
  expect_read_cases<MailItem>({
      {with("preview", ""), "missing field `preview`"},
      {with("read", R"("read":true,"read":false)"), "duplicate field `read`"},
      {with("in_reply_to", R"("in_reply_to":"x")"),
       R"(invalid type: string "x", expected a sequence)"},
      {with("response", R"("response":"Replied")"),
       "invalid type: unit variant, expected newtype variant"},
      {with("response", R"("response":{"Replied":null})"),
       "invalid type: null, expected struct DateTime"},
      {with("flag", R"("flag":null)"), "expected value"},
      {with("raw", R"("raw":[256])"), "invalid value: integer `256`, expected u8"},
      {with("raw", R"("raw":"x")"), R"(invalid type: string "x", expected a sequence)"},
      {with("size", R"("size":-1)"), "invalid value: integer `-1`, expected u64"},
      {with("size", R"("size":1e3)"), "invalid type: floating point `1000.0`, expected u64"},
      {with("subject", R"("subject":null)"), "invalid type: null, expected a string"},
      {with("importance", R"("importance":"high")"),
       "unknown variant `high`, expected one of `Low`, `Normal`, `High`"},
      {with("body", R"("body":{"text":"x"})"), "missing field `format`"},
      {with("attachments", R"("attachments":[{"filename":"x","mime_type":"text/plain","size":3}])"),
       "missing field `inline`"},
      {with("attachments", R"("attachments":[["x","t",3,null]])"),
       "invalid length 4, expected struct AttachmentMeta with 5 elements"},
      {with("body", R"("body":["Html",null])"),
       "invalid length 2, expected struct Body with 3 elements"},
      {"7", "invalid type: integer `7`, expected struct MailItem"},
  });
  std::string no_id_no_subject = with("subject", "");
  no_id_no_subject.erase(no_id_no_subject.find(R"("id":1,)"), 7);
  EXPECT_EQ(read_error<MailItem>(no_id_no_subject), "missing field `id`");
  EXPECT_EQ(read_error<MailItem>(with("ignored", "")), "missing field `ignored`");
}

TEST(StoredMailItem, OptionalValuesAndVariants) {
  MailItem item = read_ok<MailItem>(with("from", R"("from":["Ann","x"],"raw":[72,105])"));
  EXPECT_EQ(item.from, (mime::Mailbox{"Ann", "x"}));
  EXPECT_EQ(item.raw, "Hi");
  EXPECT_EQ(read_ok<MailItem>(with("from", R"("from":null,"raw":null)")), bare());
  EXPECT_EQ(read_ok<MailItem>(with("response", R"("response":{"None":null})")), bare());
  item = read_ok<MailItem>(with("response", R"("response":{"Forwarded":[1700000000,60]})"));
  EXPECT_EQ(item.response, (model::ReplyState{model::Forwarded{DateTime{1700000000, 60}}}));
  item = read_ok<MailItem>(
      with("attachments",
           R"("attachments":[{"filename":"x","mime_type":"text/plain","size":3,"inline":false}])"));
  ASSERT_EQ(item.attachments.size(), 1u);
  EXPECT_EQ(item.attachments[0].content_id, std::nullopt);
}

TEST(StoredMailItem, ArrayFormNeedsAll31Elements) {
  std::string array =
      "[1,2,null,[],[],\"\",null,null,[],[],[],[],null,[0,0],0,false,\"Normal\",\"Normal\","
      "\"None\",[],[],\"\",[\"Html\",null,null],false,\"None\",\"Focused\",null,false,null,null";
  expect_read_cases<MailItem>({
      {array + "]", "invalid length 30, expected struct MailItem with 31 elements"},
      {array + ",null,null]", "trailing characters"},
  });
  EXPECT_EQ(read_ok<MailItem>(array + ",null]"), bare());
}

TEST(StoredMailItem, FullItemRoundTrips) {
  MailItem item = bare();
  item.id = UINT64_MAX;
  item.message_id = "";
  item.in_reply_to = {"<a@b>"};
  item.subject = "q\" b\\ t\t \x01 \x7F / \xC3\xA9";
  item.from = mime::Mailbox{std::nullopt, "a@b"};
  item.to = {mime::Mailbox{"B", "b@c"}};
  item.sent = DateTime{-86400, -300};
  item.received = DateTime{INT64_MIN, INT32_MIN};
  item.read = true;
  item.importance = model::Importance::High;
  item.sensitivity = model::Sensitivity::Confidential;
  item.flag = model::FlagFlagged{"x", DateTime{1, 2}, {}, DateTime{3, 4}};
  item.attachments = {{"a.txt", "text/plain", 3, "cid", true}};
  item.body = {model::BodyFormat::RichText, "", "<p>"};
  item.response = model::RepliedAll{DateTime{5, 6}};
  item.focus = model::MailFocus::Other;
  item.conversation = 0;
  item.remote_id = "r";
  item.blob = "k";
  item.raw = std::string("a\r\n\0b", 5);
  const std::string text = written(item);
  EXPECT_NE(text.find(R"("raw":[97,13,10,0,98]})"), std::string::npos);
  EXPECT_NE(text.find(R"("response":{"RepliedAll":{"unix":5,"offset_min":6}})"), std::string::npos);
  EXPECT_EQ(read_ok<MailItem>(text), item);

  std::string journal;
  base::JsonWriter out(journal);
  ASSERT_TRUE(write_mail_item(out, item));
  EXPECT_EQ(journal, text);
  base::JsonReader in(journal);
  MailItem back;
  ASSERT_TRUE(read_mail_item(in, back));
  EXPECT_EQ(back, item);
}

}  // namespace
}  // namespace qm::stored
