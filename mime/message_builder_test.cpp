#include "mime/message_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "mime/attachments.h"
#include "mime/encoded_words.h"
#include "mime/header_access.h"
#include "mime/text_part.h"

namespace qm::mime {
namespace {

const DateTime kDate{1700000000, 0};

std::vector<std::string> header_names(const std::string& raw) {
  std::vector<std::string> names;
  for (const Header& h : parse_message(raw).headers) names.push_back(h.name);
  return names;
}

std::string value_of(const std::string& raw, std::string_view name) {
  const MimeMessage m = parse_message(raw);
  const Header* h = find_header(m.headers, name);
  return h != nullptr ? h->value : "<absent>";
}

TEST(BuildMessage, EmptyRecord) {
  const base::FixedClock clock(DateTime{1700000000, 60});
  const std::string raw = build_message({}, clock);
  EXPECT_EQ(header_names(raw),
            (std::vector<std::string>{"Subject", "Date", "Message-ID", "MIME-Version",
                                      "Content-Type", "Content-Transfer-Encoding"}));
  EXPECT_TRUE(raw.starts_with("Subject: \r\nDate: "));
  EXPECT_TRUE(
      raw.ends_with("Content-Type: text/plain; charset=\"utf-8\"\r\n"
                    "Content-Transfer-Encoding: 7bit\r\n\r\n"));
  EXPECT_EQ(value_of(raw, "Date"), "Tue, 14 Nov 2023 22:13:20 +0000");
}

TEST(BuildMessage, HeaderOrderAndValues) {
  OutgoingMessage m;
  m.date = kDate;
  m.from = Mailbox{"J\xC3\xB6rg", "j@example.org"};
  m.sender = Mailbox{std::nullopt, "s@example.org"};
  m.reply_to = {Mailbox{std::nullopt, "r@example.org"}};
  m.to = {Mailbox{"Ann", "a@example.org"}, Group{"Team", {Mailbox{std::nullopt, "t@example.org"}}}};
  m.cc = {Mailbox{std::nullopt, "c@example.org"}};
  m.bcc = {Mailbox{std::nullopt, "b@example.org"}};
  m.subject = "Hello";
  m.message_id = " <a1.b2> ";
  m.in_reply_to = {"<p1@x>", " ", "p2@x"};
  m.references = {"<>"};
  m.importance = " High ";
  m.extra_headers = {{"X-Tag ", "one\r\ntwo"}, {"Subject", "no"}, {" message-id ", "no"},
                     {"Bad Name", "no"},       {"", "no"},        {"X-\xC3\xA9", "no"},
                     {"X-Tag", "again"}};
  const std::string raw = build_message(m);
  EXPECT_EQ(header_names(raw),
            (std::vector<std::string>{"From", "Sender", "Reply-To", "To", "Cc", "Subject", "Date",
                                      "Message-ID", "In-Reply-To", "Importance", "X-Priority",
                                      "X-Tag", "X-Tag", "MIME-Version", "Content-Type",
                                      "Content-Transfer-Encoding"}));
  EXPECT_EQ(value_of(raw, "From"), "=?UTF-8?B?SsO2cmc=?= <j@example.org>");
  EXPECT_EQ(value_of(raw, "To"), "Ann <a@example.org>, Team: t@example.org;");
  EXPECT_EQ(value_of(raw, "Date"), "Tue, 14 Nov 2023 22:13:20 +0000");
  EXPECT_EQ(value_of(raw, "Message-ID"), "<a1.b2>");
  EXPECT_EQ(value_of(raw, "In-Reply-To"), "<p1@x> <p2@x>");
  EXPECT_EQ(value_of(raw, "X-Priority"), "1 (Highest)");
  EXPECT_EQ(value_of(raw, "X-Tag"), "one  two");

  m.include_bcc = true;
  m.importance = "normal";
  const std::string with_bcc = build_message(m);
  EXPECT_EQ(value_of(with_bcc, "Bcc"), "b@example.org");
  EXPECT_EQ(value_of(with_bcc, "Importance"), "<absent>");
  m.message_id = "<>";
  EXPECT_NE(value_of(build_message(m), "Message-ID"), "<>");
}

TEST(MessageIds, FormAndHash) {
  OutgoingMessage m;
  m.subject = "Hello";
  EXPECT_EQ(format_message_id(m, 1700000000, 0, 0xab),
            "6553f100.7b500e8306c561e2.0.00000000000000ab@quillmere.invalid");
  m.from = Mailbox{std::nullopt, "me@.Mail-Host.example..x!y."};
  EXPECT_TRUE(format_message_id(m, -5, 3, 1).starts_with("0."));
  EXPECT_TRUE(format_message_id(m, -5, 3, 1).ends_with("@Mail-Host.example..xy"));
}

TEST(MessageIds, NeverRepeatAcrossThreadsAndCallers) {
  OutgoingMessage m;
  m.subject = "same";
  std::vector<std::string> ids[4];
  std::vector<std::thread> threads;
  for (auto& out : ids) {
    threads.emplace_back([&out, &m] {
      for (int i = 0; i < 500; ++i) {
        out.push_back(make_message_id(m, 1700000000));
        out.push_back(header_message_id(parse_message(build_message(m))).value_or(""));
      }
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::string> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), 4u * 1000u);
  // The random part differs even for equal time, subject, sender and counter.
  EXPECT_NE(make_message_id(m, 1), make_message_id(m, 1));
}

TEST(BuildMessage, BoundarySeedAndNumbering) {
  OutgoingMessage m;
  m.date = DateTime{1700000000, 0};
  m.message_id.emplace("abc");
  m.text = "t";
  m.html = "<img src=cid:i>";
  m.attachments = {{"i.png", "image/png", "PNG", "i"},
                   {"a.pdf", "application/pdf", "PDF", std::nullopt}};
  const std::string raw = build_message(m);
  EXPECT_EQ(value_of(raw, "Content-Type"),
            "multipart/mixed; boundary=\"----=_QM_14d980a39649880c_0003\"");
  const MimeMessage parsed = parse_message(raw);
  const auto& alt = std::get<PartBody::Multipart>(parsed.root.body.value).parts[0];
  EXPECT_EQ(content_type_param(alt.content_type, "boundary"), "----=_QM_14d980a39649880c_0002");
  const auto& related = std::get<PartBody::Multipart>(alt.body.value).parts[1];
  EXPECT_EQ(related.content_type.media_type, "multipart/related");
  EXPECT_EQ(related.content_type.params,
            (Params{{"boundary", "----=_QM_14d980a39649880c_0001"}, {"type", "text/html"}}));

  OutgoingMessage clash;
  clash.date = DateTime{1700000000, 0};
  clash.message_id = "abc";
  clash.text = "------=_QM_14d980a39649880c_0001";
  clash.attachments = {{"a.bin", "", "x", std::nullopt}};
  EXPECT_EQ(value_of(build_message(clash), "Content-Type"),
            "multipart/mixed; boundary=\"----=_QM_14d980a39649880c_0002\"");
}

TEST(BuildMessage, TextTransferEncodingChoice) {
  const std::pair<std::string, std::string> cases[] = {
      {"Hello\n", "7bit"},
      {std::string(78, 'a'), "7bit"},
      {std::string(79, 'a'), "quoted-printable"},
      {"trailing \nx", "quoted-printable"},
      {"From me", "quoted-printable"},
      {"a\r\nb", "quoted-printable"},
      {"form\ffeed", "quoted-printable"},
      {"caf\xC3\xA9", "quoted-printable"},
      {"tab\tinside", "7bit"},
  };
  for (const auto& [text, cte] : cases) {
    OutgoingMessage m;
    m.text = text;
    const std::string raw = build_message(m);
    EXPECT_EQ(value_of(raw, "Content-Transfer-Encoding"), cte) << text;
    const MimeMessage parsed = parse_message(raw);
    std::string want = text;
    for (size_t p; (p = want.find("\r\n")) != std::string::npos;) want.erase(p, 1);
    EXPECT_EQ(decode_text_part(parsed.root), want) << text;
  }
  OutgoingMessage m;
  m.text = "Hello\n";
  EXPECT_TRUE(build_message(m).ends_with("\r\n\r\nHello\r\n"));
}

TEST(BuildMessage, AttachmentParts) {
  OutgoingMessage m;
  m.text = "see attached";
  m.attachments = {
      {"r\xC3\xA9sum\xC3\xA9.pdf", "application/pdf; name=old", "%PDF", std::nullopt},
      {"x.bin", "multipart/mixed", "1", std::nullopt},
      {"y.bin", "  ", "2", std::nullopt},
      {"z.bin", "garbage", "3", std::nullopt},
      {"notes.txt", "text/plain", "hi", std::nullopt},
      {"fwd.eml", "message/rfc822", "Subject: \xC3\xA9\r\n\r\nbody", std::nullopt},
      {"img.png", "image/png", "P", "<img1>"},  // no HTML: a regular attachment
  };
  const std::string raw = build_message(m);
  const MimeMessage parsed = parse_message(raw);
  const auto& kids = std::get<PartBody::Multipart>(parsed.root.body.value).parts;
  ASSERT_EQ(kids.size(), 8u);
  EXPECT_EQ(kids[1].content_type.media_type, "application/pdf");
  EXPECT_EQ(kids[1].filename, "r\xC3\xA9sum\xC3\xA9.pdf");
  EXPECT_NE(raw.find("name=\"=?UTF-8?"), std::string::npos);
  EXPECT_NE(raw.find("filename*=utf-8''r%C3%A9sum%C3%A9.pdf"), std::string::npos);
  for (int i : {2, 3, 4}) EXPECT_EQ(kids[i].content_type.media_type, "application/octet-stream");
  EXPECT_EQ(find_header(kids[5].headers, "Content-Transfer-Encoding")->value, "base64");
  EXPECT_EQ(find_header(kids[6].headers, "Content-Transfer-Encoding")->value, "8bit");
  EXPECT_EQ(kids[7].disposition, Disposition::Attachment);
  EXPECT_EQ(kids[7].content_id, "img1");
  const auto list = list_attachments(parsed);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0].data, "%PDF");
  EXPECT_EQ(list[4].data, "hi");
  EXPECT_EQ(list[5].name, "fwd.eml");
}

TEST(BuildMessage, AttachmentNamesLoseSeparatorsAndControls) {
  OutgoingMessage m;
  m.attachments = {{"..\\..\\evil/x\r\n.txt", "text/plain", "x", std::nullopt}};
  const MimeMessage parsed = parse_message(build_message(m));
  const auto list = list_attachments(parsed);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, ".._.._evil_x.txt");
}

TEST(BuildMessage, FullRoundTripWithInlineImages) {
  OutgoingMessage m;
  m.date = DateTime{1700000000, 120};
  m.from = Mailbox{"Zo\xC3\xAB", "zoe@example.org"};
  m.to = {Mailbox{"Doe, John", "john@example.org"}};
  m.subject = "Report \xE2\x80\x94 Q3 =?";
  m.text = "Plain text\nwith two lines\n";
  m.html = "<p>Hi <img src=\"cid:logo@x\"></p>";
  std::string binary;
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 7);
  m.attachments = {{"logo.png", "image/png", binary, "<logo@x>"},
                   {"data.bin", "application/octet-stream", binary, std::nullopt}};
  m.references = {"r1@x", "r2@x"};
  const MimeMessage parsed = parse_message(build_message(m));
  EXPECT_EQ(header_subject(parsed), m.subject);
  EXPECT_EQ(header_from(parsed), m.from);
  EXPECT_EQ(header_mailboxes(parsed, "To"), m.to);
  EXPECT_EQ(header_date(parsed), m.date);
  EXPECT_EQ(header_message_ids(parsed, "References"), (std::vector<std::string>{"r1@x", "r2@x"}));
  EXPECT_EQ(decode_text_part(*find_text_part(parsed, false)), *m.text);
  EXPECT_EQ(decode_text_part(*find_text_part(parsed, true)), *m.html);
  const auto list = list_attachments(parsed);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "logo.png");
  EXPECT_TRUE(list[0].inline_);
  EXPECT_EQ(list[0].data, binary);
  EXPECT_EQ(list[1].name, "data.bin");
  EXPECT_FALSE(list[1].inline_);
  EXPECT_EQ(list[1].data, binary);
}

TEST(BuildMessage, UnsafeAddressesAreRefusedOrLeftOut) {
  OutgoingMessage m;
  m.from = Mailbox{"Me", "me@x.org"};
  m.to = {
      Mailbox{"Ann", "ann@x.org"}, Mailbox{"Imported", "a@x.org>, evil@y.org"},
      Group{"G", {Mailbox{std::nullopt, "g@x.org"}, Mailbox{std::nullopt, "b@x\r\nBcc: evil@y"}}}};
  const auto checked = build_message_checked(m);
  ASSERT_FALSE(checked);
  EXPECT_EQ(format_mime_error(checked.error()), "invalid address: a@x.org>, evil@y.org");

  const MimeMessage parsed = parse_message(build_message(m));
  std::vector<std::string> addrs;
  for (const Address& a : header_mailboxes(parsed, "To")) {
    for (const Mailbox& mb : address_to_mailboxes(a)) addrs.push_back(mb.addr);
  }
  EXPECT_EQ(addrs, (std::vector<std::string>{"ann@x.org", "g@x.org"}));
  EXPECT_EQ(find_header(parsed.headers, "Bcc"), nullptr);

  m.from = Mailbox{"Me", "me@x.org;"};
  EXPECT_FALSE(build_message_checked(m));
  m.to = {Mailbox{"Ann \"the\" <boss>, Inc.", "ann@x.org"}};
  m.from = Mailbox{std::nullopt, "me@x.org"};
  const auto ok = build_message_checked(m);
  ASSERT_TRUE(ok);
  EXPECT_EQ(header_mailboxes(parse_message(*ok), "To"), m.to);
}

TEST(BuildMessage, RecipientsReadFromMailAreWrittenBackUnchanged) {
  const MimeMessage incoming = parse_message(
      "To: \"john doe\"@example.com, \"a\xC2\xA0"
      "b\"@example.org, a.\"b c\"@example.net\n\nx");
  const std::vector<Address> recipients = header_mailboxes(incoming, "To");
  ASSERT_EQ(recipients.size(), 3u);
  OutgoingMessage reply;
  reply.to = recipients;
  const auto built = build_message_checked(reply);
  ASSERT_TRUE(built) << format_mime_error(built.error());
  EXPECT_EQ(header_mailboxes(parse_message(*built), "To"), recipients);

  reply.to = {Mailbox{"Blank", "\xC2\xA0"}};
  const auto blank = build_message_checked(reply);
  ASSERT_FALSE(blank);
  EXPECT_EQ(format_mime_error(blank.error()), "invalid address: \xC2\xA0");
}

TEST(BuildMessage, NoHeaderLineExceeds998Octets) {
  const std::string huge(5000, 'w');
  OutgoingMessage m;
  m.subject = "start " + huge + " end";
  m.from = Mailbox{huge, "me@x.org"};
  m.to = {Mailbox{huge + " " + huge, "a@x.org"}, Group{huge, {}}};
  m.message_id = huge;
  m.in_reply_to = {huge, "ok@x"};
  m.references = {huge};
  m.extra_headers = {{"X-Long", "a " + huge + " b"}, {std::string(200, 'X'), "v"}};
  m.attachments = {
      {huge + ".txt", "application/x-" + huge + "; p=" + huge + "; " + huge + "=1", "d", huge}};
  const std::string raw = build_message(m);
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find("\r\n", start);
    if (end == std::string::npos) end = raw.size();
    EXPECT_LE(end - start, 998u) << raw.substr(start, 60);
    start = end + 2;
  }
  const MimeMessage parsed = parse_message(raw);
  EXPECT_EQ(header_subject(parsed), m.subject);
  EXPECT_EQ(header_from(parsed)->name, huge);
  EXPECT_EQ(header_message_ids(parsed, "In-Reply-To"), std::vector<std::string>{"ok@x"});
  EXPECT_EQ(decode_header_text(find_header(parsed.headers, "X-Long")->value), "a " + huge + " b");
  EXPECT_EQ(list_attachments(parsed).at(0).name, huge + ".txt");
}

}  // namespace
}  // namespace qm::mime
