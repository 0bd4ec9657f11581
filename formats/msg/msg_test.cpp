#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/python.h"
#include "base/testing/scratch_folder.h"
#include "formats/cfb/compound_file.h"
#include "formats/msg/code_pages.h"
#include "formats/msg/msg_bridge.h"
#include "formats/msg/msg_read.h"
#include "formats/msg/msg_write.h"
#include "formats/testing/reference_tools.h"

namespace qm::formats {
namespace {

MsgItem sample_item() {
  MsgItem item;
  item.subject = "RE: Fwd: [3] Quarterly report \xE2\x80\x94 draft";
  item.to = {{"Ann Lee", "ann@example.com"}, {std::nullopt, "bob@example.com"}};
  item.cc = {{"Carol", "carol@example.com"}};
  item.bcc = {{std::nullopt, "dave@example.com"}};
  item.from = mime::Mailbox{"Boss", "boss@example.com"};
  item.sender = mime::Mailbox{"Assistant", "assistant@example.com"};
  item.message_id = "abc@example.com";
  item.in_reply_to = {"parent@example.com"};
  item.references = {"root@example.com", "parent@example.com"};
  item.categories = {"Work", " Home ", ""};
  item.sent = base::DateTime{1735689600, 0};
  item.received = base::DateTime{1735689700, 0};
  item.body = "Plain body";
  item.html = "<p>Body <img src=\"cid:logo@x\"></p>";
  item.transport_headers = "Received: from x\r\nX-Test: 1";
  item.read = true;
  item.importance = model::Importance::High;
  item.sensitivity = model::Sensitivity::Private;
  item.body_format = MsgBodyFormat::Html;
  item.attachments.push_back({"report.final.pdf", "application/pdf", std::nullopt,
                              std::string("%PDF-1.4 data", 13), false});
  item.attachments.push_back({"logo.png", "image/png", "logo@x", std::string("\x89PNG", 4), true});
  auto inner = std::make_shared<MsgItem>();
  inner->subject = "Inner";
  inner->body = "inner body";
  inner->to = {{std::nullopt, "x@example.com"}};
  item.attachments.push_back({"Inner.msg", "message/rfc822", std::nullopt, inner, false});
  return item;
}

TEST(Msg, WrittenItemsReadBack) {
  const MsgItem item = sample_item();
  const auto bytes = write_msg_file(item);
  ASSERT_TRUE(bytes);
  const auto back = open_msg_file(*bytes);
  ASSERT_TRUE(back) << format_error_text(back.error());
  EXPECT_EQ(back->subject, item.subject);
  EXPECT_EQ(back->message_class, "IPM.Note");
  EXPECT_EQ(back->to, item.to);
  EXPECT_EQ(back->cc, item.cc);
  EXPECT_EQ(back->bcc, item.bcc);
  EXPECT_EQ(back->from, item.from);
  EXPECT_EQ(back->sender, item.sender);
  EXPECT_EQ(back->message_id, item.message_id);
  EXPECT_EQ(back->in_reply_to, item.in_reply_to);
  EXPECT_EQ(back->references, item.references);
  EXPECT_EQ(back->categories, (std::vector<std::string>{"Work", "Home"}));
  EXPECT_EQ(back->sent, item.sent);
  EXPECT_EQ(back->received, item.received);
  EXPECT_EQ(back->created, item.received);
  EXPECT_EQ(back->body, item.body);
  EXPECT_EQ(back->html, item.html);
  EXPECT_EQ(back->transport_headers, item.transport_headers);
  EXPECT_TRUE(back->read);
  EXPECT_FALSE(back->unsent);
  EXPECT_EQ(back->importance, model::Importance::High);
  EXPECT_EQ(back->sensitivity, model::Sensitivity::Private);
  EXPECT_EQ(back->body_format, MsgBodyFormat::Html);
  ASSERT_EQ(back->attachments.size(), 3u);
  EXPECT_EQ(back->attachments[0].name, "report.final.pdf");
  EXPECT_EQ(std::get<std::string>(back->attachments[0].content), std::string("%PDF-1.4 data", 13));
  EXPECT_TRUE(back->attachments[1].inline_part);
  EXPECT_EQ(back->attachments[1].content_id, "logo@x");
  const auto& inner = std::get<std::shared_ptr<MsgItem>>(back->attachments[2].content);
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->subject, "Inner");
  EXPECT_EQ(inner->body, "inner body");
  EXPECT_EQ(back->attachments[2].mime_type, "message/rfc822");
}

TEST(Msg, RtfBodiesAndDefaults) {
  MsgItem rtf_item;
  rtf_item.rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Hello\\par World}";
  auto back = open_msg_file(write_msg_file(rtf_item).value());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rtf, rtf_item.rtf);
  EXPECT_EQ(back->body_format, MsgBodyFormat::Rtf);
  EXPECT_EQ(back->body, "Hello\nWorld");

  MsgItem html_rtf;
  html_rtf.rtf =
      "{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag1 <b>}\\htmlrtf x\\htmlrtf0 {\\*\\htmltag2 </b>}}";
  back = open_msg_file(write_msg_file(html_rtf).value());
  EXPECT_EQ(back->body_format, MsgBodyFormat::Html);
  EXPECT_EQ(back->html, "<b></b>");

  back = open_msg_file(write_msg_file(MsgItem{}).value());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->subject, "");
  EXPECT_EQ(back->message_class, "IPM.Note");
  EXPECT_EQ(back->body_format, MsgBodyFormat::Plain);
  EXPECT_FALSE(back->from);
}

TEST(Msg, RefusalsAndBounds) {
  EXPECT_EQ(format_error_text(open_msg_file("short").error()),
            "malformed msg: not a compound file");
  CompoundFileWriter writer;
  ASSERT_TRUE(writer.create_stream("/other", "x"));
  EXPECT_EQ(format_error_text(open_msg_file(writer.finish().value()).error()),
            "malformed msg: no property stream (not a .msg item)");
  std::string too_large(kMsgLimit + 1, '\0');
  EXPECT_EQ(format_error_text(open_msg_file(too_large).error()),
            "msg input too large (67108865 bytes; the limit is 67108864)");

  // Nine levels of embedded messages: the attachment of the item at depth 8 is left out.
  auto deepest = std::make_shared<MsgItem>();
  deepest->subject = "level 9";
  std::shared_ptr<MsgItem> chain = deepest;
  for (int level = 8; level >= 1; --level) {
    auto outer = std::make_shared<MsgItem>();
    outer->subject = "level " + std::to_string(level);
    outer->attachments.push_back({"", "", std::nullopt, chain, false});
    chain = outer;
  }
  MsgItem top;
  top.attachments.push_back({"", "", std::nullopt, chain, false});

  const auto read = open_msg_file(write_msg_file(top).value());
  ASSERT_TRUE(read);
  const MsgItem* level = &*read;
  int depth = 0;
  while (!level->attachments.empty()) {
    level = std::get<std::shared_ptr<MsgItem>>(level->attachments[0].content).get();
    ++depth;
  }
  EXPECT_EQ(depth, 8);
  EXPECT_EQ(level->subject, "level 8");
}

TEST(Msg, CodePagesDecodeWholeUtf16Texts) {
  EXPECT_EQ(decode_code_page(std::string("a\0b\0", 4), 1200), "ab");
  EXPECT_EQ(decode_code_page(std::string("a\0\0\0b\0", 6), 1200), std::string("a\0b", 3));
  EXPECT_EQ(decode_code_page(std::string("\0a\0\0\0b", 6), 1201), std::string("a\0b", 3));
  EXPECT_EQ(decode_code_page("\xE9", 1251), "\xD0\xB9");
  EXPECT_EQ(decode_code_page("\xE9", 437), "\xC3\xA9");
  EXPECT_EQ(encoding_for_code_page(28605), "ISO-8859-15");
}

TEST(Msg, EightBitTextsInUtf16CodePagesAreReadInFull) {
  // A property stream with PidTagMessageCodepage 1200 and an 8-bit subject stream.
  CompoundFileWriter writer;
  std::string properties(32, '\0');
  const char entry[] = "\x03\x00\xFD\x3F\x06\x00\x00\x00\xB0\x04\x00\x00\x00\x00\x00\x00";
  properties.append(entry, 16);
  ASSERT_TRUE(writer.create_stream("/__properties_version1.0", properties));
  ASSERT_TRUE(writer.create_stream("/__substg1.0_0037001E",
                                   std::string("H\0i\0 \0t\0h\0e\0r\0e\0\0\0", 18)));
  const auto item = open_msg_file(writer.finish().value());
  ASSERT_TRUE(item);
  EXPECT_EQ(item->subject, "Hi there");
  EXPECT_EQ(decode_terminated_text(std::string("a\0b\0\0\0c\0", 8), 1200), "ab");
  EXPECT_EQ(decode_terminated_text(std::string("ab\0c", 4), 1252), "ab");
}

TEST(Msg, OlefileFindsEveryStreamAndProperty) {
  QM_REQUIRE_PYTHON_MODULES("olefile");
  base::testing::ScratchFolder folder;
  const auto path = folder / "item.msg";
  {
    std::ofstream out(path, std::ios::binary);
    out << write_msg_file(sample_item()).value();
  }
  const auto output = base::testing::run_python(
      "import olefile, struct\n"
      "ole = olefile.OleFileIO('" +
      path.string() +
      "')\n"
      "def text(name): return ole.openstream(name).read().decode('utf-16-le')\n"
      "print(text('__substg1.0_0037001F'))\n"
      "print(text('__substg1.0_0E1D001F'))\n"
      "print(text('__substg1.0_0E04001F'))\n"
      "print(text('__recip_version1.0_#00000002/__substg1.0_39FE001F'))\n"
      "print(text('__attach_version1.0_#00000000/__substg1.0_3703001F'))\n"
      "print(ole.openstream('__attach_version1.0_#00000000/__substg1.0_37010102').read())\n"
      "print(text('__attach_version1.0_#00000002/__substg1.0_3701000D/__substg1.0_0037001F'))\n"
      "print(ole.openstream('__nameid_version1.0/__substg1.0_10150102').read().hex())\n"
      "print(ole.openstream('__substg1.0_8000101F').read().hex())\n"
      "props = ole.openstream('__properties_version1.0').read()\n"
      "print(struct.unpack('<IIII', props[8:24]))\n"
      "found = {}\n"
      "for at in range(32, len(props), 16):\n"
      "    ptype, pid, flags, value = struct.unpack('<HHIQ', props[at:at+16])\n"
      "    found[pid] = (ptype, value)\n"
      "print(found[0x0017], found[0x0E07], found[0x340D][1], found[0x1013][0])\n");
  ASSERT_TRUE(output);
  EXPECT_EQ(
      *output,
      "RE: Fwd: [3] Quarterly report \xE2\x80\x94 draft\n[3] Quarterly report \xE2\x80\x94 draft\n"
      "Ann Lee; bob@example.com\ncarol@example.com\n.pdf\nb'%PDF-1.4 data'\nInner\n"
      "3b4dda2e05000000\n0a0000000e00000002000000\n(4, 3, 4, 3)\n"
      "(3, 2) (3, 17) 262144 258\n");
}

TEST(Msg, OlecfinfoReadsOurFiles) {
  if (access("/usr/bin/olecfinfo", X_OK) != 0) {
    if (testing::in_ci()) FAIL() << "missing reference: olecfinfo";
    GTEST_SKIP() << "missing reference: olecfinfo";
  }
  base::testing::ScratchFolder folder;
  const auto path = folder / "item.msg";
  {
    std::ofstream out(path, std::ios::binary);
    out << write_msg_file(sample_item()).value();
  }
  const std::string command = "/usr/bin/olecfinfo '" + path.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("__properties_version1.0"), std::string::npos) << output;
  EXPECT_NE(output.find("__substg1.0_3701000D"), std::string::npos) << output;
}

TEST(MsgBridge, ImportAndExport) {
  MsgItem item = sample_item();
  item.categories = {"Work, Home", "Red"};
  item.to.push_back({"No address", ""});
  const auto mail = import_msg(write_msg_file(item).value(), 7, base::DateTime{5, 0});
  ASSERT_TRUE(mail) << format_error_text(mail.error());
  EXPECT_EQ(mail->folder, 7u);
  EXPECT_EQ(mail->subject, item.subject);
  EXPECT_EQ(mail->to.size(), 2u);
  EXPECT_EQ(mail->categories, item.categories);
  EXPECT_TRUE(mail->read);
  EXPECT_EQ(mail->sent, item.sent);
  EXPECT_EQ(mail->received, *item.received);
  EXPECT_EQ(mail->message_id, "abc@example.com");
  EXPECT_EQ(mail->body.text, "Plain body");
  EXPECT_EQ(mail->sender, item.sender);

  // No dates: the fallback time; a sent item without a message id keeps none.
  MsgItem bare;
  bare.subject = "bare";
  const auto plain = import_msg(write_msg_file(bare).value(), 1, base::DateTime{12345, 0});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->received, (base::DateTime{12345, 0}));
  EXPECT_FALSE(plain->sent);
  EXPECT_FALSE(plain->message_id);
  bare.unsent = true;
  EXPECT_TRUE(import_msg(write_msg_file(bare).value(), 1, base::DateTime{1, 0})->message_id);

  // Export reads the attachments from the raw message and embeds forwarded messages.
  const auto exported = export_msg(*mail);
  ASSERT_TRUE(exported);
  const auto again = open_msg_file(*exported);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->subject, item.subject);
  EXPECT_EQ(again->created, mail->received);
  ASSERT_GE(again->attachments.size(), 2u);
  bool embedded = false;
  for (const MsgAttachment& a : again->attachments) {
    embedded = embedded || std::holds_alternative<std::shared_ptr<MsgItem>>(a.content);
  }
  EXPECT_TRUE(embedded);
  model::MailItem draft = *mail;
  draft.is_draft = true;
  draft.raw.reset();
  const auto draft_item = open_msg_file(export_msg(draft).value());
  EXPECT_FALSE(draft_item->received);
  EXPECT_TRUE(draft_item->attachments.empty());
}

TEST(MsgBridge, ALargeItemIsRefusedRatherThanCut) {
  MsgItem item;
  item.subject = "big";
  item.attachments.push_back({"big.bin", "application/octet-stream", std::nullopt,
                              std::string(52 * 1024 * 1024, 'x'), false});
  const auto bytes = write_msg_file(item);
  ASSERT_TRUE(bytes);
  const auto mail = import_msg(*bytes, 1, base::DateTime{0, 0});
  ASSERT_FALSE(mail);
  EXPECT_TRUE(format_error_text(mail.error())
                  .starts_with("unsupported msg: the item's message is too large ("))
      << format_error_text(mail.error());

  item.attachments[0].content = std::string(20 * 1024 * 1024, 'y');
  const auto fits = import_msg(write_msg_file(item).value(), 1, base::DateTime{0, 0});
  ASSERT_TRUE(fits);
  ASSERT_EQ(fits->attachments.size(), 1u);
  EXPECT_GT(fits->size, 20u * 1024 * 1024);
}

}  // namespace
}  // namespace qm::formats
