#include "mime/message.h"

#include <gtest/gtest.h>

namespace qm::mime {
namespace {

const std::string& single(const MimePart& p) { return std::get<PartBody::Single>(p.body.value).bytes; }
const std::vector<MimePart>& children(const MimePart& p) {
  return std::get<PartBody::Multipart>(p.body.value).parts;
}

TEST(ParseRawMessage, SizeLimitAndEmptyInput) {
  std::string big(kMaxMessageBytes, 'a');
  EXPECT_TRUE(parse_raw_message(big).has_value());
  big += 'a';
  auto r = parse_raw_message(big);
  ASSERT_FALSE(r);
  EXPECT_EQ(format_mime_error(r.error()), "message too large (67108865 bytes)");

  for (std::string_view blank : {std::string_view(""), std::string_view("\r\n\t\f  \n")}) {
    auto e = parse_raw_message(blank);
    ASSERT_FALSE(e);
    EXPECT_EQ(format_mime_error(e.error()), "malformed message: empty message");
  }
  auto nul = parse_raw_message(std::string_view("\0", 1));
  ASSERT_TRUE(nul);
  EXPECT_TRUE(nul->headers.empty());
  EXPECT_EQ(single(nul->root), std::string_view("\0", 1));
  EXPECT_EQ(nul->root.content_type, default_content_type());
}

TEST(ParseHeaderSection, LinesAndContinuations) {
  struct Case {
    std::string input;
    std::vector<Header> headers;
    std::string body;
  };
  const Case cases[] = {
      {"From sender@example.com Fri Jan  5 10:00:00 2024\nSubject: x\n\nbody",
       {{"Subject", "x"}}, "body"},
      {"From : word\n\n", {{"From", "word"}}, ""},
      {"From: a@b\n\n", {{"From", "a@b"}}, ""},
      {"From \nSubject: y\n\n", {{"Subject", "y"}}, ""},
      {"Subject: one\n\ttwo\n\nb", {{"Subject", "one\ttwo"}}, "b"},
      {"Subject: one\r\n two\r\n\r\nb", {{"Subject", "one two"}}, "b"},
      {"A: 1\nnot a header\nB: 2\n\n", {{"A", "1"}}, "not a header\nB: 2\n\n"},
      {"A: 1\nBad Name: 2\n\n", {{"A", "1"}}, "Bad Name: 2\n\n"},
      {"Subject: \xE9t\xE9\n\n", {{"Subject", "\xC3\xA9t\xC3\xA9"}}, ""},
      {"Subject: \xC3\xA9\n\n", {{"Subject", "\xC3\xA9"}}, ""},
      {"X:   padded  \t\n", {{"X", "padded"}}, ""},
      {"hello world\n", {}, "hello world\n"},
  };
  for (const Case& c : cases) {
    const MimeMessage m = parse_message(c.input);
    EXPECT_EQ(m.headers, c.headers) << c.input;
    EXPECT_EQ(single(m.root), c.body) << c.input;
  }
}

TEST(ParseHeaderSection, HeaderCountLimit) {
  std::string raw;
  for (int i = 0; i < 10'001; ++i) raw += "X-N: " + std::to_string(i) + "\n";
  raw += "Subject: after\n\nbody";
  const MimeMessage m = parse_message(raw);
  ASSERT_EQ(m.headers.size(), kMaxHeaders);
  EXPECT_EQ(m.headers.back().value, "9999");
  EXPECT_EQ(single(m.root), "body");
}

TEST(ContentTypes, MediaTypeDispositionAndIds) {
  EXPECT_EQ(parse_content_type("TEXT/HTML; charset=UTF-8").media_type, "text/html");
  const ContentType bad = parse_content_type("text; charset=x");
  EXPECT_EQ(bad.media_type, "text/plain");
  EXPECT_EQ(bad.params, (Params{{"charset", "x"}}));
  EXPECT_EQ(parse_content_type("a/b/c").media_type, "text/plain");

  EXPECT_EQ(parse_disposition("INLINE").first, Disposition::Inline);
  EXPECT_EQ(parse_disposition("x-unknown").first, Disposition::Attachment);
  const auto [d, params] = parse_disposition("; filename=a.txt");
  EXPECT_EQ(d, Disposition::Unspecified);
  EXPECT_EQ(params, (Params{{"filename", "a.txt"}}));

  EXPECT_EQ(parse_content_id(" < a b@c > "), "ab@c");
  EXPECT_EQ(parse_content_id("bare@id"), "bare@id");
  EXPECT_EQ(parse_content_id("<<x>>"), "<x>");
}

TEST(ParseMessage, FileNamesAndIds) {
  struct Case {
    std::string headers;
    std::optional<std::string> filename;
  };
  const Case cases[] = {
      {"Content-Type: text/plain; name=n.txt\nContent-Disposition: attachment; filename=f.txt\n",
       "f.txt"},
      {"Content-Type: text/plain; name=n.txt\nContent-Disposition: attachment; filename=\" \"\n",
       std::nullopt},
      {"Content-Type: text/plain; name=\" n.txt \"\n", "n.txt"},
      {"Content-Type: text/plain\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_message(c.headers + "\nbody").root.filename, c.filename) << c.headers;
  }
  EXPECT_EQ(parse_message("Content-ID: < x y >\n\n").root.content_id, "xy");
  EXPECT_EQ(parse_message("Content-ID: <>\n\n").root.content_id, std::nullopt);
}

TEST(SplitMultipart, DelimiterLines) {
  const auto split = [](std::string_view body) {
    std::vector<std::string> out;
    const auto r = split_multipart_body(body, std::string_view("b"));
    if (!r) return std::optional<std::vector<std::string>>();
    for (auto [o, l] : *r) out.emplace_back(body.substr(o, l));
    return std::optional(out);
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(split("pre\r\n--b\r\nhello\r\n--b--\r\nepilogue"), V{"hello"});
  EXPECT_EQ(split("--b   \r\none\n--b\ntwo\n--b--"), (V{"one", "two"}));
  EXPECT_EQ(split("--bx\nno\n"), std::nullopt);
  EXPECT_EQ(split("--b-\nno\n"), std::nullopt);
  EXPECT_EQ(split("--b-- \n--b\nlate\n"), V{});
  EXPECT_EQ(split("--b\na\n--b"), (V{"a", ""}));
  EXPECT_EQ(split("--b\nruns to the end"), V{"runs to the end"});
  EXPECT_EQ(split_multipart_body("--b\n", std::nullopt), std::nullopt);
  EXPECT_EQ(split_multipart_body("--b\n", std::string_view("")), std::nullopt);
  const std::string long_boundary(201, 'x');
  EXPECT_EQ(split_multipart_body("--" + long_boundary + "\na\n", long_boundary), std::nullopt);
  const std::string ok_boundary(200, 'x');
  EXPECT_TRUE(split_multipart_body("--" + ok_boundary + "\na\n", ok_boundary).has_value());
}

TEST(ParseMessage, MultipartWithoutUsableBoundary) {
  const MimeMessage m = parse_message(
      "Content-Type: multipart/mixed\nContent-Transfer-Encoding: base64\n\naGVsbG8=\n");
  const auto& kids = children(m.root);
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_TRUE(kids[0].headers.empty());
  EXPECT_EQ(kids[0].content_type, default_content_type());
  EXPECT_EQ(single(kids[0]), "hello");
}

TEST(ParseMessage, DigestChildrenAreMessages) {
  const MimeMessage m = parse_message(
      "Content-Type: multipart/digest; boundary=d\n\n--d\n\nSubject: inner\n\nhi\n--d--\n");
  const auto& kids = children(m.root);
  ASSERT_EQ(kids.size(), 1u);
  const auto* inner = std::get_if<PartBody::Message>(&kids[0].body.value);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->message->headers, (std::vector<Header>{{"Subject", "inner"}}));
}

std::string nested(int depth) {
  std::string raw = "Content-Type: text/plain\n\nleaf";
  for (int i = 0; i < depth; ++i) {
    raw = "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\n\n--b" +
          std::to_string(i) + "\n" + raw + "\n--b" + std::to_string(i) + "--\n";
  }
  return raw;
}

TEST(ParseMessage, NestingAndPartLimits) {
  // 33 multiparts: the one at depth 32 stays a leaf.
  const MimeMessage m = parse_message(nested(33));
  const MimePart* p = &m.root;
  for (int d = 0; d < 32; ++d) {
    const auto* mp = std::get_if<PartBody::Multipart>(&p->body.value);
    ASSERT_NE(mp, nullptr) << d;
    p = &mp->parts[0];
  }
  EXPECT_EQ(p->content_type.media_type, "multipart/mixed");
  EXPECT_TRUE(std::holds_alternative<PartBody::Single>(p->body.value));

  std::string raw = "Content-Type: multipart/mixed; boundary=b\n\n";
  for (int i = 0; i < 2500; ++i) raw += "--b\n\npart\n";
  const MimeMessage many = parse_message(raw);
  EXPECT_EQ(children(many.root).size(), 1999u);
  EXPECT_EQ(walk_parts(many.root).size(), 2000u);
}

TEST(ParseMessage, EmbeddedMessages) {
  const std::string inner = "Subject: inner\r\n\r\nbody";
  const MimeMessage m = parse_message(
      "Content-Type: message/rfc822\nContent-Transfer-Encoding: base64\n\n"
      "U3ViamVjdDogaW5uZXINCg0KYm9keQ==\n");
  const auto* msg = std::get_if<PartBody::Message>(&m.root.body.value);
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->message->headers[0].value, "inner");
  EXPECT_EQ(single(msg->message->root), "body");

  // An embedded message larger than the remaining budget stays a leaf.
  ParseBudget budget;
  budget.nested_bytes_left = 4;
  const MimePart leaf = build_part_tree(
      "Content-Type: message/rfc822\nContent-Transfer-Encoding: base64\n\n"
      "U3ViamVjdDogaW5uZXINCg0KYm9keQ==\n",
      0, budget, default_content_type());
  EXPECT_EQ(single(leaf), inner);
  EXPECT_EQ(budget.nested_bytes_left, 4u);
}

TEST(FindTextPart, AlternativeRelatedAndAttachments) {
  const MimeMessage alt = parse_message(
      "Content-Type: multipart/alternative; boundary=a\n\n"
      "--a\nContent-Type: text/plain\n\nplain\n"
      "--a\nContent-Type: text/html\n\n<p>html</p>\n--a--\n");
  ASSERT_NE(find_text_part(alt, false), nullptr);
  EXPECT_EQ(single(*find_text_part(alt, false)), "plain");
  EXPECT_EQ(single(*find_text_part(alt, true)), "<p>html</p>");

  const MimeMessage attached = parse_message(
      "Content-Type: text/plain\nContent-Disposition: attachment\n\nx");
  EXPECT_EQ(find_text_part(attached, false), nullptr);

  const MimeMessage related = parse_message(
      "Content-Type: multipart/related; boundary=r; start=\"<second>\"\n\n"
      "--r\nContent-Type: text/html\nContent-ID: <first>\n\none\n"
      "--r\nContent-Type: text/html\nContent-ID: <second>\n\ntwo\n--r--\n");
  EXPECT_EQ(single(*find_text_part(related, true)), "two");
  EXPECT_EQ(find_text_part(related, false), nullptr);
}

TEST(WalkParts, PreOrderIncludingEmbeddedRoots) {
  const MimeMessage m = parse_message(
      "Content-Type: multipart/mixed; boundary=m\n\n"
      "--m\nContent-Type: message/rfc822\n\nContent-Type: text/html\n\nx\n"
      "--m\nContent-Type: image/png\n\npng\n--m--\n");
  std::vector<std::string> types;
  for (const MimePart* p : walk_parts(m.root)) types.push_back(p->content_type.media_type);
  EXPECT_EQ(types, (std::vector<std::string>{"multipart/mixed", "message/rfc822", "text/html",
                                             "image/png"}));
}

}  // namespace
}  // namespace qm::mime
