#include "net/smtp/submission_headers.h"

#include <gtest/gtest.h>

namespace qm::net::smtp {
namespace {

DsnRequest request(bool success, bool failure, bool delay, bool headers_only,
                   std::optional<std::string> envid = std::nullopt) {
  return DsnRequest{std::move(envid), success, failure, delay, headers_only};
}

TEST(SubmissionHeaders, StripsInternalFieldsAndReadsTheRequest) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
    std::optional<DsnRequest> dsn;
  } cases[] = {
      {"request with envelope id",
       "From: a@x\r\nX-Quillmere-Submit-DSN: NOTIFY=SUCCESS,FAILURE; RET=HDRS\r\n"
       "Message-ID: <id+1@x>\r\nX-Quillmere-Submit-Save-Sent: Sent\r\n\r\nbody\r\n",
       "From: a@x\r\nMessage-ID: <id+1@x>\r\n\r\nbody\r\n",
       request(true, true, false, true, "id+2B1@x")},
      {"lower-case name, folded value, bare prefix removed",
       "x-quillmere-submit-dsn: NOTIFY=DELAY;\r\n\tRET=FULL\r\nX-Quillmere-Submit-: z\r\n"
       "Subject: s\r\n\r\nb",
       "Subject: s\r\n\r\nb", request(false, false, true, false)},
      {"NEVER gives no request, the field still goes",
       "X-Quillmere-Submit-DSN: NOTIFY=never;RET=FULL\r\nTo: b@y\r\n\r\n", "To: b@y\r\n\r\n",
       std::nullopt},
      {"the last request field wins even when empty",
       "X-Quillmere-Submit-DSN: NOTIFY=SUCCESS\r\nX-Quillmere-Submit-DSN: RET=FULL\r\n\r\nx",
       "\r\nx", std::nullopt},
      {"no separator line: all header", "To: b@y\r\nX-Quillmere-Submit-DSN: NOTIFY=FAILURE\r\n",
       "To: b@y\r\n", request(false, true, false, true)},
      {"bare LF line ends",
       "X-Quillmere-Submit-DSN: NOTIFY=FAILURE\nA: 1\n\nX-Quillmere-Submit-x: body\n",
       "A: 1\n\nX-Quillmere-Submit-x: body\n", request(false, true, false, true)},
      {"non-ASCII message id gives no envelope id",
       "Message-ID: <\xC3\xA9@x>\r\nX-Quillmere-Submit-DSN: NOTIFY=SUCCESS\r\n\r\n",
       "Message-ID: <\xC3\xA9@x>\r\n\r\n", request(true, false, false, true)},
      {"over-long envelope id is dropped",
       "Message-ID: <" + std::string(99, 'a') +
           "=>\r\nX-Quillmere-Submit-DSN: NOTIFY=SUCCESS\r\n\r\n",
       "Message-ID: <" + std::string(99, 'a') + "=>\r\n\r\n", request(true, false, false, true)},
      {"a continuation line first stays a field", " odd\r\nA: 1\r\n\r\n", " odd\r\nA: 1\r\n\r\n",
       std::nullopt},
      {"empty message", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StrippedSubmission s = strip_submission_headers(c.in);
    EXPECT_EQ(s.message, c.out);
    EXPECT_EQ(s.dsn, c.dsn);
  }
}

TEST(SubmissionHeaders, DsnValues) {
  const struct {
    const char* value;
    std::optional<DsnRequest> dsn;
  } cases[] = {
      {"NOTIFY = delay , success", request(true, false, true, true)},
      {"NOTIFY=FAILURE; RET=full", request(false, true, false, false)},
      {"RET=xyz NOTIFY=FAILURE", request(false, true, false, true)},
      {"NOTIFY=SUCCESS; NOTIFY=DELAY", request(true, false, true, true)},
      {"NOTIFY=NEVER", std::nullopt},
      {"FOO=BAR", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(parse_dsn_header(c.value), c.dsn);
  }
  EXPECT_EQ(notify_value(request(true, false, true, true)), "SUCCESS,DELAY");
  EXPECT_EQ(notify_value(request(true, true, true, true)), "SUCCESS,FAILURE,DELAY");
  EXPECT_EQ(notify_value(request(false, false, false, true)), "NEVER");
  EXPECT_EQ(xtext_encode("a+b=c d~\x7f"), "a+2Bb+3Dc+20d~+7F");
}

}  // namespace
}  // namespace qm::net::smtp
