// Whole messages read the way the mail list and the reading pane read them: subject, To,
// date and main text, for messages that real mail programs send in awkward shapes.
#include <gtest/gtest.h>

#include "mime/header_access.h"
#include "mime/message.h"
#include "mime/text_part.h"

namespace qm::mime {
namespace {

struct Reading {
  std::string subject;
  std::string to;
  std::string date;
  std::string text;

  friend bool operator==(const Reading&, const Reading&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Reading& r) {
    return os << "subject=" << r.subject << " to=" << r.to << " date=" << r.date
              << " text=" << ::testing::PrintToString(r.text);
  }
};

Reading read(const std::string& raw) {
  const MimeMessage m = parse_message(raw);
  Reading r;
  r.subject = header_subject(m);
  r.to = encode_mailbox_list(header_mailboxes(m, "To"), false);
  if (const auto date = header_date(m)) r.date = format_iso_datetime(*date);
  if (const MimePart* part = find_text_part(m.root, false))
    r.text = decode_text_part(*part).value_or("");
  return r;
}

TEST(MessageReading, AwkwardMessages) {
  struct Case {
    const char* name;
    std::string raw;
    Reading expected;
  };
  const Case cases[] = {
      {"a mailing-list footer after base64 data is not decoded as data",
       "Subject: s\nContent-Type: multipart/mixed; boundary=b\n\n--b\n"
       "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
       "SGVs\nbG8=\n\n-----\nList footer: unsubscribe at lists.example.org\n--b--\n",
       {"s", "", "", "Hello"}},
      {"adjacent ISO-2022-JP words are each decoded on their own",
       "Subject: =?iso-2022-jp?B?GyRCJTkbKEI=?= =?iso-2022-jp?B?GyRCJVEbKEI=?=\n\nx",
       {"\xE3\x82\xB9\xE3\x83\x91", "", "", "x"}},
      {"adjacent UTF-7 words are each decoded on their own",
       "Subject: =?utf-7?Q?+AGE?= =?UTF-7?Q?b?=\n\nx",
       {"ab", "", "", "x"}},
      {"a group name inside angle brackets gives no mailbox",
       "To: <undisclosed-recipients:@example.net;>\n\nx",
       {"", "", "", "x"}},
      {"the group beside it is still read",
       "To: undisclosed-recipients:;, <@example.net>, a@example.net\n\nx",
       {"", "undisclosed-recipients:;, a@example.net", "", "x"}},
      {"a zero-padded year below 1000 counts from 1900",
       "Date: Thu, 22 Aug 0102 12:07:35 +0800\n\nx",
       {"", "", "2002-08-22T12:07:35+08:00", "x"}},
      {"a zero-padded two-digit year follows the two-digit rule",
       "Date: 5 Jan 0024 10:00 +0000\n\nx",
       {"", "", "2024-01-05T10:00:00Z", "x"}},
      {"a four-digit year from 1000 on is taken as written",
       "Date: 5 Jan 1024 10:00 +0000\n\nx",
       {"", "", "1024-01-05T10:00:00Z", "x"}},
      {"runs of CR before LF and lone CRs become one LF",
       "Content-Type: text/plain\n\na\r\r\nb\rc\r\nd\r",
       {"", "", "", "a\nb\nc\nd\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.raw), c.expected) << c.name;
}

}  // namespace
}  // namespace qm::mime
