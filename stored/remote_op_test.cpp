// Queued server operations: every kind written and read back, both forms of the
// fields, and the ways a stored operation can be malformed.

#include "stored/remote_op.h"

#include <gtest/gtest.h>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;
using model::RemoteOp;
namespace r = model::remote;

TEST(StoredRemoteOp, EveryKindWrittenAndReadBack) {
  struct Case {
    RemoteOp op;
    std::string_view text;
    std::string_view array_form;
  };
  const Case cases[] = {
      {r::Flags{"INBOX", 4294967295u, {"\\Seen", "$Forwarded", "\\Seen"}, {}},
       R"({"Flags":{"folder":"INBOX","uid":4294967295,"add":["\\Seen","$Forwarded","\\Seen"],"remove":[]}})",
       R"({"Flags":["INBOX",4294967295,["\\Seen","$Forwarded","\\Seen"],[]]})"},
      {r::Move{"INBOX", 7, "Archive/2024", UINT64_MAX},
       R"({"Move":{"folder":"INBOX","uid":7,"dest":"Archive/2024","item":18446744073709551615}})",
       R"({"Move":["INBOX",7,"Archive/2024",18446744073709551615]})"},
      {r::Append{"Sent", 12, {"\\Seen"}},
       R"({"Append":{"folder":"Sent","item":12,"flags":["\\Seen"]}})",
       R"({"Append":["Sent",12,["\\Seen"]]})"},
      {r::Expunge{"Trash", 0}, R"({"Expunge":{"folder":"Trash","uid":0}})",
       R"({"Expunge":["Trash",0]})"},
      {r::CreateFolder{"Projects/Ä"}, R"({"CreateFolder":{"name":"Projects/Ä"}})",
       R"({"CreateFolder":["Projects/Ä"]})"},
      {r::RenameFolder{"Old", ""}, R"({"RenameFolder":{"from":"Old","to":""}})",
       R"({"RenameFolder":["Old",""]})"},
      {r::DeleteFolder{"Junk"}, R"({"DeleteFolder":{"name":"Junk"}})",
       R"({"DeleteFolder":["Junk"]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(written(c.op), c.text);
    EXPECT_EQ(read_ok<RemoteOp>(c.text), c.op);
    EXPECT_EQ(read_ok<RemoteOp>(c.array_form), c.op);
  }
  // Keys in any order, unknown keys skipped with their values.
  EXPECT_EQ(read_ok<RemoteOp>(
                R"({"Move": {"item": 3, "dest": "B", "x": [{}], "uid": 2, "folder": "A"}})"),
            RemoteOp(r::Move{"A", 2, "B", 3}));
}

TEST(StoredRemoteOp, MalformedOperationsFail) {
  expect_read_cases<RemoteOp>({
      {R"("Expunge")", "invalid type: unit variant, expected struct variant"},
      {R"("Purge")",
       "unknown variant `Purge`, expected one of `Flags`, `Move`, `Append`, `Expunge`, "
       "`CreateFolder`, `RenameFolder`, `DeleteFolder`"},
      {R"({"expunge": {"folder": "x", "uid": 1}})",
       "unknown variant `expunge`, expected one of `Flags`, `Move`, `Append`, `Expunge`, "
       "`CreateFolder`, `RenameFolder`, `DeleteFolder`"},
      {R"({})", "expected value"},
      {"null", "expected value"},
      {R"({"Expunge": {"folder": "x", "uid": 1}, "Move": {}})", "expected value"},
      {R"({"CreateFolder": []})",
       "invalid length 0, expected struct variant RemoteOp::CreateFolder with 1 element"},
      {R"({"Move": ["a", 1, "b"]})",
       "invalid length 3, expected struct variant RemoteOp::Move with 4 elements"},
      {R"({"Expunge": {"folder": "x"}})", "missing field `uid`"},
      {R"({"Expunge": {"folder": "x", "uid": 1, "uid": 1}})", "duplicate field `uid`"},
      {R"({"Expunge": "x"})",
       "invalid type: string \"x\", expected struct variant RemoteOp::Expunge"},
      {R"({"Expunge": {"folder": null, "uid": 1}})", "invalid type: null, expected a string"},
      {R"({"Expunge": {"folder": "x", "uid": 4294967296}})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"Expunge": {"folder": "x", "uid": -1}})", "invalid value: integer `-1`, expected u32"},
      {R"({"Expunge": {"folder": "x", "uid": 1.0}})",
       "invalid type: floating point `1.0`, expected u32"},
      {R"({"Append": {"folder": "x", "item": 1, "flags": "\\Seen"}})",
       "invalid type: string \"\\\\Seen\", expected a sequence"},
      {R"({"Append": {"folder": "x", "item": 1, "flags": [1]}})",
       "invalid type: integer `1`, expected a string"},
      {R"({"Expunge": ["x", 1, 2]})", "trailing characters"},
  });
}

}  // namespace
}  // namespace qm::stored
