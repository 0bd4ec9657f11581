#include "mime/attachments.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

std::vector<std::string> names(const std::vector<ParsedAttachment>& list) {
  std::vector<std::string> out;
  for (const auto& a : list) out.push_back(a.name);
  return out;
}

TEST(Attachments, BodyPartsAreNotListed) {
  const MimeMessage m = parse_message(
      "Content-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: multipart/alternative; boundary=a\n\n"
      "--a\nContent-Type: text/plain\n\nplain\n--a\nContent-Type: text/html\n\n<p>x</p>\n--a--\n"
      "--m\nContent-Type: text/plain\n\nsecond body text\n"
      "--m\nContent-Type: text/plain; name=notes.txt\n\nnamed\n"
      "--m\nContent-Type: text/html\nContent-Disposition: attachment\n\n<b>page</b>\n"
      "--m\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n\nJVBERi0=\n--m--\n");
  const auto list = list_attachments(m);
  EXPECT_EQ(names(list), (std::vector<std::string>{"notes.txt", "attachment002.htm", "attachment003.pdf"}));
  EXPECT_EQ(list[2].data, "%PDF-");
  EXPECT_EQ(list[2].media_type, "application/pdf");
}

TEST(Attachments, InlineImagesByCidReference) {
  const MimeMessage m = parse_message(
      "Content-Type: multipart/related; boundary=r\n\n"
      "--r\nContent-Type: text/html\n\n<img src=\"CID:Logo%40X\"><img src='cid:other'>\n"
      "--r\nContent-Type: image/png\nContent-ID: <logo@x>\n\npng\n"
      "--r\nContent-Type: image/gif\nContent-ID: <unused@x>\n\ngif\n"
      "--r\nContent-Type: application/x-thing\n\n?\n--r--\n");
  const auto list = list_attachments(m);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "image001.png");
  EXPECT_TRUE(list[0].inline_);
  EXPECT_EQ(list[0].content_id, "logo@x");
  EXPECT_EQ(list[1].name, "image002.gif");
  EXPECT_FALSE(list[1].inline_);
  EXPECT_EQ(list[2].name, "attachment003.dat");
}

TEST(Attachments, FileNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"C:\\docs\\report.pdf", "report.pdf"}, {"notes.txt. ", "notes.txt"}, {"..", ""},
      {"/etc/passwd", "passwd"}, {"a\x01" "b\x7F.txt", "ab.txt"}, {"dir/", ""}, {" . ", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(base_file_name(in), out) << in;

  MimePart part;
  part.content_type.media_type = "application/pdf";
  part.filename = "..";
  EXPECT_EQ(attachment_name(part, 7, std::nullopt), "attachment007.pdf");
  EXPECT_EQ(attachment_name(part, 1234, std::nullopt), "attachment1234.pdf");
  part.content_type.media_type = "message/rfc822";
  part.filename.reset();
  EXPECT_EQ(attachment_name(part, 1, "Re: Q3/Q4 plan?"), "Re_ Q3_Q4 plan_.eml");
  EXPECT_EQ(attachment_name(part, 1, ""), "message.eml");
  EXPECT_EQ(attachment_name(part, 1, std::string(130, 's')), std::string(120, 's') + ".eml");
  EXPECT_EQ(extension_for_media_type(
                "application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
            "docx");
  EXPECT_EQ(extension_for_media_type("image/x-unknown"), "dat");
}

TEST(Attachments, EmbeddedMessageWrittenBack) {
  const std::string inner =
      "Subject: Re: Q3/Q4 plan?\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: "
      "quoted-printable\r\n\r\ncaf=C3=A9";
  const MimeMessage m = parse_message(
      "Content-Type: multipart/mixed; boundary=m\r\n\r\n--m\r\nContent-Type: text/plain\r\n\r\n"
      "body\r\n--m\r\nContent-Type: message/rfc822\r\n\r\n" + inner + "\r\n--m--\r\n");
  const auto list = list_attachments(m);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Re_ Q3_Q4 plan_.eml");
  EXPECT_FALSE(list[0].inline_);
  EXPECT_EQ(list[0].data, inner);

  // A base64-wrapped embedded message is written back as base64.
  const MimeMessage b64 = parse_message(
      "Content-Type: message/rfc822\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      "U3ViamVjdDogaGkNCg0KYm9keQ==\r\n");
  std::string out;
  serialize_part(b64.root, out);
  EXPECT_EQ(out, "Content-Type: message/rfc822\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                 "U3ViamVjdDogaGkNCg0KYm9keQ==");
}

TEST(Attachments, SerializeReparsesToTheSameTree) {
  const std::string raw =
      "Subject: t\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
      "--b1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
      "caf=C3=A9\r\n--b1\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n"
      "AAECAw==\r\n--b1\r\nContent-Type: multipart/alternative\r\n\r\nno boundary here\r\n--b1--\r\n";
  const MimeMessage m = parse_message(raw);
  std::string out;
  serialize_part(m.root, out);
  const MimeMessage again = parse_message(out);
  const auto a = walk_parts(m.root), b = walk_parts(again.root);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->content_type, b[i]->content_type);
    const auto* sa = std::get_if<PartBody::Single>(&a[i]->body.value);
    const auto* sb = std::get_if<PartBody::Single>(&b[i]->body.value);
    ASSERT_EQ(sa == nullptr, sb == nullptr);
    if (sa) {
      EXPECT_EQ(sa->bytes, sb->bytes);
    }
  }
}

}  // namespace
}  // namespace qm::mime
