#include "net/imap/response.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::net::imap {
namespace {

using namespace std::string_literals;

Response parse_ok(std::string_view bytes) {
  auto r = parse_imap_response(bytes);
  EXPECT_TRUE(r.has_value()) << bytes << ": " << (r ? "" : r.error().text);
  return r ? std::move(*r) : Response{};
}

UntaggedData untagged_of(std::string_view bytes) {
  const Response r = parse_ok(bytes);
  const auto* u = std::get_if<UntaggedResponse>(&r);
  EXPECT_NE(u, nullptr) << bytes;
  return u ? u->data : UntaggedData{};
}

Fetch fetch_of(const UntaggedData& data) {
  const auto* f = std::get_if<untagged::FetchData>(&data);
  EXPECT_NE(f, nullptr);
  return f ? *f->fetch : Fetch{};
}

TEST(ImapResponse, ParseErrors) {
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"a1 DONE x", "unknown status `DONE` in tagged response"},
      {"a1  OK", "unknown status `` in tagged response"},
      {" a1 OK", "missing tag"},
      {"", "missing tag"},
      {"a1", "expected ` ` at byte 2"},
      {"*", "expected ` ` at byte 1"},
      {"*x", "expected ` ` at byte 1"},
      {"* 4294967296 EXISTS", "message number out of range"},
      {"* 99999999999999999999999 EXISTS", "message number out of range"},
      {"* 5", "expected ` ` at byte 3"},
      {"* FLAGS", "unexpected end of response"},
      {"* FLAGS )", "unexpected byte 0x29 at 8"},
      {"* 1 FETCH UID", "FETCH data is not a list"},
      {"* 1 FETCH", "unexpected end of response"},
      {"* 1 FETCH (BODY[] {7}\r\nabcde)", "literal longer than the response"},
      {"* 1 FETCH (BODY[] {}\r\nabcde)", "bad literal length"},
      {"* 1 FETCH (BODY[] {99999999999999999999}\r\n)", "bad literal length"},
      {"* 1 FETCH (BODY[] {5x}\r\nabcde)", "expected `}` at byte 20"},
      {"* 1 FETCH (BODY[] {5}x\r\nabcde)", "expected `\n` at byte 21"},
      {"* 1 FETCH (BODY[] {5", "expected `}` at byte 20"},
      {"* 1 FETCH (X \"abc", "unterminated quoted string"},
      {"* 1 FETCH (X \"a\r\nb\")", "unterminated quoted string"},
      {"* 1 FETCH (X \"a\\", "bad escape in quoted string"},
      {"* 1 FETCH (X \"a\\\nb\")", "bad escape in quoted string"},
      {"* 1 FETCH (X (a b)", "unterminated list"},
      {"* LIST \\Noselect \"/\" x", "LIST attributes are not a list"},
      {"* LIST () \"/\"", "missing mailbox name"},
      {"* LIST () \"/\" {3}\r\nab", "literal longer than the response"},
      {"* SEARCH 1 x", "bad SEARCH result"},
      {"* SEARCH 4294967296", "id out of range"},
      {"* VANISHED (EARLIER)", "bad VANISHED set"},
      {"* VANISHED 0", "bad VANISHED set"},
  };
  for (const auto& c : cases) {
    auto r = parse_imap_response(c.bytes);
    ASSERT_FALSE(r.has_value()) << c.bytes;
    EXPECT_EQ(r.error(), net_error(NetErrorKind::Protocol, c.error)) << c.bytes;
  }
}

TEST(ImapResponse, TaggedAndContinuation) {
  EXPECT_EQ(parse_ok("a1 OK LOGIN completed"),
            Response(TaggedResponse{"a1", ResponseStatus::Ok, std::nullopt, "LOGIN completed"}));
  EXPECT_EQ(parse_ok("a1 ok LOGIN completed"), parse_ok("a1 OK LOGIN completed"));
  EXPECT_EQ(
      parse_ok("A0001 NO [TRYCREATE] No such mailbox"),
      Response(TaggedResponse{"A0001", ResponseStatus::No, code::TryCreate{}, "No such mailbox"}));
  EXPECT_EQ(parse_ok("x BYE"), Response(TaggedResponse{"x", ResponseStatus::Bye, {}, ""}));
  EXPECT_EQ(parse_ok("+"), Response(ContinueRequest{""}));
  EXPECT_EQ(parse_ok("+ "), Response(ContinueRequest{""}));
  EXPECT_EQ(parse_ok("+ go ahead  "), Response(ContinueRequest{"go ahead"}));
  EXPECT_EQ(parse_ok("+YQ=="), Response(ContinueRequest{"YQ=="}));
}

TEST(ImapResponse, UntaggedKinds) {
  const struct {
    std::string bytes;
    UntaggedData data;
  } cases[] = {
      {"* 23 EXISTS", untagged::Exists{23}},
      {"* 23 exists", untagged::Exists{23}},
      {"* 0 RECENT extra", untagged::Recent{0}},
      {"* 4294967295 EXPUNGE", untagged::Expunge{4294967295u}},
      {"* 5 XYZ", untagged::Other{"* 5 XYZ"}},
      {"* 5 ", untagged::Other{"* 5 "}},
      {"* NAMESPACE ((\"\" \"/\")) NIL NIL", untagged::Other{"* NAMESPACE ((\"\" \"/\")) NIL NIL"}},
      {"* ", untagged::Other{"* "}},
      {"* CAPABILITY IMAP4rev1 STARTTLS\tAUTH=PLAIN ",
       untagged::Capability{{"IMAP4rev1", "STARTTLS", "AUTH=PLAIN"}}},
      {"* ENABLED CondStore", untagged::Enabled{{"CondStore"}}},
      {"* FLAGS (\\Answered \\Seen)", untagged::Flags{{"\\Answered", "\\Seen"}}},
      {"* FLAGS NIL", untagged::Flags{{}}},
      {"* OK [ALERT] look {5}", untagged::Status{ResponseStatus::Ok, code::Alert{}, "look {5}"}},
      {"* BYE going away", untagged::Status{ResponseStatus::Bye, std::nullopt, "going away"}},
      {"* PREAUTH", untagged::Status{ResponseStatus::PreAuth, std::nullopt, ""}},
      {"* LIST (\\HasNoChildren) \"/\" INBOX",
       untagged::List{{{"\\HasNoChildren"}, U'/', "INBOX"}}},
      {"* XLIST () NIL Nil", untagged::List{{{}, std::nullopt, "Nil"}}},
      {"* LSUB () \".\" {5}\r\nA b.c", untagged::Lsub{{{}, U'.', "A b.c"}}},
      {"* LIST () \"\xC3\xA9\" \"x\\\"y\" (extended data)",
       untagged::List{{{}, U'\u00E9', "x\"y"}}},
      {"* STATUS \"blurdybloop\" (MESSAGES 231 uidnext 44292 x y z)",
       MailboxStatus{"blurdybloop", {{"MESSAGES", 231}, {"UIDNEXT", 44292}}}},
      {"* STATUS box NIL", MailboxStatus{"box", {}}},
      {"* SEARCH 2 84 882", SearchResult{{2, 84, 882}, std::nullopt}},
      {"* SEARCH", SearchResult{}},
      {"* SORT 3 3 1", SearchResult{{3, 3, 1}, std::nullopt}},
      {"* SEARCH 1 (MODSEQ 917)", SearchResult{{1}, 917}},
      {"* SEARCH (modseq x) 4", SearchResult{{4}, std::nullopt}},
      {"* VANISHED (EARLIER) 300:310,405,411",
       Vanished{true, {{{300, 310}, {405, 405}, {411, 411}}}}},
      {"* VANISHED 405", Vanished{false, {{{405, 405}}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(untagged_of(c.bytes), c.data) << c.bytes;
}

TEST(ImapResponse, ValuesAndAtoms) {
  const struct {
    std::string text;
    Value value;
  } cases[] = {
      {"NIL", Value::nil()},
      {"nil", Value::nil()},
      {"Nil", Value::nil()},
      {"NILS", Value::atom("NILS")},
      {"0123", Value::num(123)},
      {"9999999999999999999", Value::num(9999999999999999999ull)},
      {"12345678901234567890", Value::atom("12345678901234567890")},
      {"+12", Value::atom("+12")},
      {"\"a\\\"b\"", Value::str("a\"b")},
      {"\"\\q\"", Value::str("q")},
      {"\"\xFF\"", Value::str("\xFF")},
      {"{0}\r\n", Value::str("")},
      {"~{3}\nabc", Value::str("abc")},
      {"{3+}\r\na\0c"s, Value::str("a\0c"s)},
      {"~x", Value::atom("~x")},
      {"BODY[HEADER.FIELDS (DATE FROM)]", Value::atom("BODY[HEADER.FIELDS (DATE FROM)]")},
      {"a%*\\{}", Value::atom("a%*\\{}")},
      {"(a(b)\"c\")",
       Value::list_of({Value::atom("a"), Value::list_of({Value::atom("b")}), Value::str("c")})},
      {"( )", Value::list_of({})},
  };
  for (const auto& c : cases) {
    ResponseCursor cursor{c.text, 0};
    auto v = parse_value(cursor, 0);
    ASSERT_TRUE(v.has_value()) << c.text << ": " << v.error().text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
  ResponseCursor atom{"abc)", 0};
  EXPECT_EQ(read_atom(atom), "abc");
  EXPECT_EQ(atom.pos, 3u);
  EXPECT_EQ(value_as_bytes(Value::num(0)), "0");
  EXPECT_EQ(value_as_text(Value::str("a\xFF")), "a\uFFFD");
  EXPECT_EQ(value_as_number(Value::str(" +42\t")), 42u);
  EXPECT_EQ(value_as_number(Value::atom("4x")), std::nullopt);
  EXPECT_EQ(value_as_number(Value::list_of({})), std::nullopt);
}

TEST(ImapResponse, ListsNestSixtyFourDeep) {
  auto nested = [](int n) {
    return "* 1 FETCH (X " + std::string(n - 1, '(') + std::string(n - 1, ')') + ")";
  };
  EXPECT_TRUE(parse_imap_response(nested(64)).has_value());
  auto r = parse_imap_response(nested(65));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text, "lists nested too deeply");
}

TEST(ImapResponse, ResponseCodes) {
  const struct {
    std::string text;
    std::optional<ResponseCode> code;
    std::string rest;
  } cases[] = {
      {"[UIDVALIDITY 4294967295] ok", code::UidValidity{4294967295u}, "ok"},
      {"[UIDVALIDITY 4294967296]", code::Other{"UIDVALIDITY", "4294967296"}, ""},
      {"[UIDVALIDITY abc]", code::Other{"UIDVALIDITY", "abc"}, ""},
      {"[uidnext 4392]", code::UidNext{4392}, ""},
      {"[UIDNEXT +7]", code::UidNext{7}, ""},
      {"[UNSEEN 12] first", code::Unseen{12}, "first"},
      {"[COPYUID 38505 304,319:320 3956:3958] Done",
       code::CopyUid{38505, {{{304, 304}, {319, 320}}}, {{{3956, 3958}}}}, "Done"},
      {"[COPYUID 38505 304]", code::Other{"COPYUID", "38505 304"}, ""},
      {"[APPENDUID 38505 3955]", code::AppendUid{38505, {{{3955, 3955}}}}, ""},
      {"[PERMANENTFLAGS (\\Deleted \\Seen \\*)]",
       code::PermanentFlags{{"\\Deleted", "\\Seen", "\\*"}}, ""},
      {"[PERMANENTFLAGS]", code::Other{"PERMANENTFLAGS", ""}, ""},
      {"[HIGHESTMODSEQ 715]", code::HighestModSeq{715}, ""},
      {"[MODIFIED 7,9]", code::Modified{{{{7, 7}, {9, 9}}}}, ""},
      {"[CLOSED]", code::Closed{}, ""},
      {"[NOMODSEQ]", code::NoModSeq{}, ""},
      {"[UIDNOTSTICKY]", code::UidNotSticky{}, ""},
      {"[ALERT]", code::Alert{}, ""},
      {"[READ-ONLY]", code::ReadOnly{}, ""},
      {"[read-write]", code::ReadWrite{}, ""},
      {"[CAPABILITY IMAP4rev1 LITERAL+]", code::Capability{{"IMAP4rev1", "LITERAL+"}}, ""},
      {"[BADCHARSET (UTF-8)]", code::Other{"BADCHARSET", "(UTF-8)"}, ""},
      {"[]", code::Other{"", ""}, ""},
      {"[no close", std::nullopt, "[no close"},
      {"plain text  ", std::nullopt, "plain text"},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const std::string bytes = "t OK " + c.text;
    const auto r = parse_ok(bytes);
    const auto& tagged = std::get<TaggedResponse>(r);
    EXPECT_EQ(tagged.code, c.code) << c.text;
    EXPECT_EQ(tagged.text, c.rest) << c.text;
  }
}

TEST(ImapFetch, ItemsAndSections) {
  const Fetch f = fetch_of(untagged_of(
      "* 7 FETCH (uid 42 flags (\\Seen $Junk) INTERNALDATE \"17-Jul-1996 02:44:25 -0700\" "
      "RFC822.SIZE 4286 MODSEQ (12121231000) BODY[] {5}\r\nHello BODY[HEADER] {3}\r\nA:b "
      "BODY[TEXT] \"t\" BODY[HEADER.FIELDS (SUBJECT)] {2}\r\nS: NIL X-GM-LABELS (a))"));
  EXPECT_EQ(f.seq, 7u);
  EXPECT_EQ(f.uid, 42u);
  EXPECT_EQ(f.flags, (std::vector<std::string>{"\\Seen", "$Junk"}));
  EXPECT_EQ(f.internal_date, "17-Jul-1996 02:44:25 -0700");
  EXPECT_EQ(f.size, 4286u);
  EXPECT_EQ(f.modseq, 12121231000u);
  EXPECT_EQ(f.body, "Hello");
  EXPECT_EQ(f.header, "A:b");
  ASSERT_EQ(f.other.size(), 3u);
  EXPECT_EQ(f.other[0], (std::pair<std::string, Value>{"BODY[TEXT]", Value::str("t")}));
  EXPECT_EQ(f.other[1].first, "BODY[HEADER.FIELDS (SUBJECT)]");
  EXPECT_EQ(f.other[2].first, "X-GM-LABELS");

  auto fetch = [](auto fill) {
    Fetch f;
    f.seq = 1;
    fill(f);
    return f;
  };
  const struct {
    std::string items;
    Fetch expect;
  } cases[] = {
      {"", fetch([](Fetch&) {})},
      {"UID 4294967296", fetch([](Fetch&) {})},
      {"FLAGS NIL", fetch([](Fetch& f) { f.flags.emplace(); })},
      {"UID 3 FLAGS", fetch([](Fetch& f) { f.uid = 3; })},
      {"BODY[]<0> {1}\r\nx", fetch([](Fetch& f) { f.body = "x"; })},
      {"BINARY[] ~{2}\r\nx\0"s, fetch([](Fetch& f) { f.body = "x\0"s; })},
      {"RFC822 NIL RFC822.HEADER \"h\"", fetch([](Fetch& f) { f.header = "h"; })},
      {"MODSEQ 5", fetch([](Fetch&) {})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fetch_of(untagged_of("* 1 FETCH (" + c.items + ")")), c.expect) << c.items;
  }
}

TEST(ImapFetch, Envelope) {
  const Fetch f = fetch_of(untagged_of(
      "* 1 FETCH (ENVELOPE (\"Wed, 17 Jul 1996\" \"Subj\" ((\"Terry\" NIL \"gray\" "
      "\"cac.washington.edu\")) NIL NIL ((NIL NIL \"imap\" \"cac.washington.edu\") NIL atom "
      "(NIL NIL \"group\" NIL)) NIL NIL NIL \"<B27397-0100000@cac.washington.edu>\"))"));
  ASSERT_TRUE(f.envelope.has_value());
  const Envelope& e = *f.envelope;
  EXPECT_EQ(e.date, "Wed, 17 Jul 1996");
  EXPECT_EQ(e.subject, "Subj");
  EXPECT_EQ(e.from, (std::vector<Address>{{"Terry", {}, "gray", "cac.washington.edu"}}));
  EXPECT_TRUE(e.sender.empty());
  EXPECT_EQ(e.to,
            (std::vector<Address>{{{}, {}, "imap", "cac.washington.edu"}, {{}, {}, "group", {}}}));
  EXPECT_TRUE(e.bcc.empty());
  EXPECT_EQ(e.in_reply_to, std::nullopt);
  EXPECT_EQ(e.message_id, "<B27397-0100000@cac.washington.edu>");
}

TEST(ImapFetch, BodyStructures) {
  auto structure = [](const std::string& value) {
    return fetch_of(untagged_of("* 1 FETCH (BODYSTRUCTURE " + value + ")")).bodystructure;
  };
  const auto text = structure("(TEXT PLAIN (CHARSET US-ASCII) NIL NIL 7BIT 3028 92)");
  ASSERT_TRUE(text.has_value());
  const auto& single = std::get<SinglePart>(text->node);
  EXPECT_EQ(single.media_type, "TEXT");
  EXPECT_EQ(single.params, (ParamList{{"CHARSET", "US-ASCII"}}));
  EXPECT_EQ(single.size, 3028u);
  EXPECT_EQ(single.lines, 92u);
  EXPECT_EQ(single.md5, std::nullopt);

  const auto empty = structure("()");
  ASSERT_TRUE(empty.has_value());
  const auto& defaults = std::get<SinglePart>(empty->node);
  EXPECT_EQ(defaults.media_type, "APPLICATION");
  EXPECT_EQ(defaults.subtype, "OCTET-STREAM");
  EXPECT_EQ(defaults.encoding, "7BIT");
  EXPECT_EQ(defaults.size, 0u);

  const auto multi = structure(
      "((TEXT PLAIN NIL NIL NIL 7BIT 1 1)(TEXT HTML NIL NIL NIL 7BIT 2 1) MIXED "
      "(BOUNDARY x odd) (ATTACHMENT (FILENAME a.txt)) (EN DE) loc)");
  ASSERT_TRUE(multi.has_value());
  const auto& m = std::get<MultipartBody>(multi->node);
  EXPECT_EQ(m.parts.size(), 2u);
  EXPECT_EQ(m.subtype, "MIXED");
  EXPECT_EQ(m.params, (ParamList{{"BOUNDARY", "x"}}));
  EXPECT_EQ(m.disposition, (Disposition{"ATTACHMENT", {{"FILENAME", "a.txt"}}}));
  EXPECT_EQ(m.language, (std::vector<std::string>{"EN", "DE"}));
  EXPECT_EQ(m.location, "loc");

  const std::string envelope = "(NIL \"inner\" NIL NIL NIL NIL NIL NIL NIL NIL)";
  const auto rfc822 = structure("(MESSAGE RFC822 NIL NIL NIL 7BIT 500 " + envelope +
                                " (TEXT PLAIN NIL NIL NIL 7BIT 10 1) 12 md5sum)");
  const auto& message = std::get<SinglePart>(rfc822->node);
  ASSERT_TRUE(message.message.has_value());
  EXPECT_EQ((*message.message)->envelope.subject, "inner");
  EXPECT_EQ(message.lines, 12u);
  EXPECT_EQ(message.md5, "md5sum");
  const auto bare = structure("(MESSAGE RFC822 NIL NIL NIL 7BIT 500 " + envelope + ")");
  const auto& bare_part = std::get<SinglePart>(bare->node);
  EXPECT_FALSE(bare_part.message.has_value());
  EXPECT_EQ(bare_part.lines, std::nullopt);

  // BODY never replaces a BODYSTRUCTURE; BODYSTRUCTURE replaces a BODY.
  const Fetch kept = fetch_of(untagged_of(
      "* 1 FETCH (BODYSTRUCTURE (TEXT PLAIN NIL NIL NIL 7BIT 1 1) BODY (IMAGE PNG NIL NIL NIL "
      "BASE64 2))"));
  EXPECT_EQ(std::get<SinglePart>(kept.bodystructure->node).media_type, "TEXT");
  const Fetch replaced = fetch_of(untagged_of(
      "* 1 FETCH (BODY (IMAGE PNG NIL NIL NIL BASE64 2) BODYSTRUCTURE (TEXT PLAIN NIL NIL NIL "
      "7BIT 1 1))"));
  EXPECT_EQ(std::get<SinglePart>(replaced.bodystructure->node).media_type, "TEXT");
}

TEST(ImapFetch, NameSlotsSkipNilAndIgnoreATrailingName) {
  const Fetch f = fetch_of(untagged_of("* 1 FETCH (NIL UID 5 (x) FLAGS (\\Seen) RFC822.SIZE)"));
  EXPECT_EQ(f.uid, 5u);
  EXPECT_EQ(f.flags, (std::vector<std::string>{"\\Seen"}));
  EXPECT_EQ(f.size, std::nullopt);
}

TEST(ImapSeqSet, ParseBuildAndFormat) {
  EXPECT_EQ(parse_seq_set("1:*"), (SeqSet{{{1, kSeqStar}}}));
  EXPECT_EQ(parse_seq_set(" 5:2 "), (SeqSet{{{2, 5}}}));
  for (const char* bad : {"0", "1,,2", "1:2:3", "1 :2", "", "a", "1,", "4294967296"})
    EXPECT_EQ(parse_seq_set(bad), std::nullopt) << bad;

  const uint32_t uids[] = {5, 3, 4, 4, 9, 0};
  EXPECT_EQ(seq_set_from_uids(uids), (SeqSet{{{3, 5}, {9, 9}}}));
  const uint32_t top[] = {kSeqStar, kSeqStar - 1};
  EXPECT_EQ(seq_set_from_uids(top), (SeqSet{{{kSeqStar - 1, kSeqStar}}}));
  const uint32_t five[] = {5, 4, 3, 2, 1};
  EXPECT_EQ(seq_set_chunks(five, 2), (std::vector<SeqSet>{{{{1, 2}}}, {{{3, 4}}}, {{{5, 5}}}}));
  EXPECT_EQ(seq_set_chunks(five, 0).size(), 5u);
  EXPECT_TRUE(seq_set_chunks({}, 3).empty());

  EXPECT_EQ(format_seq_set({{{1, 1}, {3, 5}, {7, kSeqStar}}}), "1,3:5,7:*");
  EXPECT_EQ(format_seq_set({{{kSeqStar, kSeqStar}}}), "*");
  EXPECT_EQ(format_seq_set({}), "");
}

}  // namespace
}  // namespace qm::net::imap
