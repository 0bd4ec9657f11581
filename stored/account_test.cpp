// Accounts, server settings and the server bookkeeping.

#include "stored/account.h"

#include <gtest/gtest.h>

#include <string>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using model::Account;
using model::AccountSync;
using model::PendingOp;
using model::RemoteFolderState;
using model::ServerSettings;
using namespace testing;

constexpr std::string_view kAccountRequired =
    R"({"id":1,"kind":"Imap","display_name":"d","address":"a@b","sender_name":"s","is_default":false})";

Account bare_account() {
  Account a;
  a.id = 1;
  a.kind = model::AccountKind::Imap;
  a.display_name = "d";
  a.address = "a@b";
  a.sender_name = "s";
  return a;
}

std::string account_with(std::string_view extra) {
  std::string text(kAccountRequired);
  return text.insert(text.size() - 1, extra);
}

TEST(StoredAccount, RequiredKeysAndDefaults) {
  EXPECT_EQ(read_ok<Account>(kAccountRequired), bare_account());
  EXPECT_EQ(read_ok<Account>(account_with(R"(,"incoming":null,"outgoing":null,"x":{"y":[]})")),
            bare_account());
  EXPECT_EQ(read_ok<Account>(R"([1,"Imap","d","a@b","s",null,null,false])"), bare_account());
  EXPECT_EQ(
      written(bare_account()),
      R"({"id":1,"kind":"Imap","display_name":"d","address":"a@b","sender_name":"s","incoming":null,)"
      R"("outgoing":null,"is_default":false,"credential":"Password","server_saves_sent":false,)"
      R"("sync":{"delimiter":null,"folders":{},"pending":[],"next_op":0}})");
  expect_read_cases<Account>({
      {R"({"id":1,"kind":"Imap","display_name":"d","address":"a@b","sender_name":"s"})",
       "missing field `is_default`"},
      {R"({"id":1,"display_name":"d","sender_name":"s","is_default":true})",
       "missing field `kind`"},
      {R"([1,"Imap","d","a@b","s",null,null])",
       "invalid length 7, expected struct Account with 11 elements"},
      {R"([1,"Imap","d","a@b","s",null])",
       "invalid length 6, expected struct Account with 11 elements"},
      {R"([1,"Imap","d","a@b","s",null,null,false,"Password",false,{},0])", "trailing characters"},
      {account_with(R"(,"incoming":null,"incoming":null)"), "duplicate field `incoming`"},
      {account_with(R"(,"id":4294967296)"), "duplicate field `id`"},
      {R"({"id":4294967296,"kind":"Imap","display_name":"d","address":"a@b","sender_name":"s","is_default":false})",
       "invalid value: integer `4294967296`, expected u32"},
      {account_with(R"(,"credential":"Token")"),
       "unknown variant `Token`, expected `Password` or `OAuthToken`"},
  });
}

TEST(StoredServerSettings, PortWidthAndDefaults) {
  const ServerSettings bare{"h", 993, model::Security::Tls, "u", "plain", std::nullopt, false};
  EXPECT_EQ(read_ok<ServerSettings>(R"(["h",993,"Tls","u","plain"])"), bare);
  EXPECT_EQ(written(bare),
            R"({"host":"h","port":993,"security":"Tls","username":"u","auth":"plain",)"
            R"("extra_root_pem":null,"allow_plaintext_auth":false})");
  const auto with_port = [](std::string_view port) {
    return R"({"host":"h","port":)" + std::string(port) +
           R"(,"security":"None","username":"","auth":""})";
  };
  expect_read_cases<ServerSettings>({
      {with_port("0"), ""},
      {with_port("65535"), ""},
      {with_port("70000"), "invalid value: integer `70000`, expected u16"},
      {with_port("-1"), "invalid value: integer `-1`, expected u16"},
      {with_port("993.0"), "invalid type: floating point `993.0`, expected u16"},
      {with_port(R"("993")"), R"(invalid type: string "993", expected u16)"},
      {R"(["h",993,"Tls","u"])",
       "invalid length 4, expected struct ServerSettings with 7 elements"},
      {R"({"host":"h","port":1,"security":"Tls","username":"","auth":"","extra_root_pem":null,"extra_root_pem":"x"})",
       "duplicate field `extra_root_pem`"},
  });
}

TEST(StoredAccountSync, EveryKeyDefaultedAndFolderIdsKeyed) {
  EXPECT_EQ(read_ok<AccountSync>("{}"), AccountSync{});
  EXPECT_EQ(read_ok<AccountSync>("[]"), AccountSync{});
  EXPECT_EQ(read_ok<AccountSync>(R"({"delimiter":"/"})").delimiter, U'/');
  EXPECT_EQ(read_ok<AccountSync>(R"({"delimiter":"\u00e9"})").delimiter, U'\u00e9');
  const AccountSync sync = read_ok<AccountSync>(
      R"({"folders":{"17":{"uidvalidity":1},"3":{},"17":{"uidnext":9}},"next_op":5})");
  ASSERT_EQ(sync.folders.size(), 2u);
  EXPECT_EQ(sync.folders.begin()->first, 3u);
  EXPECT_EQ(sync.folders.at(17), (RemoteFolderState{0, 9, 0}));
  expect_read_cases<AccountSync>({
      {R"({"delimiter":""})", R"(invalid value: string "", expected a character)"},
      {R"({"delimiter":"ab"})", R"(invalid value: string "ab", expected a character)"},
      {R"({"delimiter":1})", "invalid type: integer `1`, expected a character"},
      {R"({"delimiter":null,"delimiter":"/"})", "duplicate field `delimiter`"},
      {R"({"folders":{" 1":{}}})", "invalid value: expected key to be a number in quotes"},
      {R"({"folders":{"a":{}}})", "invalid value: expected key to be a number in quotes"},
      {R"({"folders":{"-1":{}}})", "invalid value: integer `-1`, expected u64"},
      {R"({"folders":{"07":{}}})", "invalid number"},
      {R"({"folders":{"7 ":{}}})", "expected `\"`"},
      {R"({"folders":[]})", "invalid type: sequence, expected a map"},
      {R"({"folders":null})", "invalid type: null, expected a map"},
      {R"({"pending":{}})", "invalid type: map, expected a sequence"},
      {R"({"next_op":null})", "invalid type: null, expected u64"},
      {R"([null,{},[],0,1])", "trailing characters"},
      {R"({"folders":{"1":{"uidvalidity":4294967296}}})",
       "invalid value: integer `4294967296`, expected u32"},
  });
  AccountSync quoted;
  quoted.delimiter = U'"';
  quoted.folders[10] = {1, 2, UINT64_MAX};
  quoted.folders[2] = {};
  quoted.folders[33] = {};
  EXPECT_EQ(written(quoted),
            R"({"delimiter":"\"","folders":{"2":{"uidvalidity":0,"uidnext":0,"highest_modseq":0},)"
            R"("10":{"uidvalidity":1,"uidnext":2,"highest_modseq":18446744073709551615},)"
            R"("33":{"uidvalidity":0,"uidnext":0,"highest_modseq":0}},"pending":[],"next_op":0})");
  EXPECT_EQ(read_ok<AccountSync>(written(quoted)), quoted);
}

TEST(StoredPendingOp, IdAndOpRequired) {
  const PendingOp op{4, model::remote::CreateFolder{"x"}, 0, 0, std::nullopt};
  EXPECT_EQ(read_ok<PendingOp>(R"({"id":4,"op":{"CreateFolder":{"name":"x"}}})"), op);
  EXPECT_EQ(read_ok<PendingOp>(R"([4,{"CreateFolder":["x"]}])"), op);
  EXPECT_EQ(read_ok<PendingOp>(R"({"id":4,"op":{"CreateFolder":{"name":"x"}},"not_before":-5})")
                .not_before,
            -5);
  expect_read_cases<PendingOp>({
      {R"({"op":{"CreateFolder":{"name":"x"}}})", "missing field `id`"},
      {"{}", "missing field `id`"},
      {"[4]", "invalid length 1, expected struct PendingOp with 5 elements"},
      {R"({"id":4,"op":"CreateFolder"})", "invalid type: unit variant, expected struct variant"},
      {R"({"id":4,"op":{"CreateFolder":{"name":"x"}},"attempts":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"id":4,"op":{"CreateFolder":{"name":"x"}},"last_error":null,"last_error":"e"})",
       "duplicate field `last_error`"},
  });
  const PendingOp every[] = {
      {1, model::remote::Flags{"INBOX", 7, {"\\Seen"}, {}}, 0, 0, std::nullopt},
      {2, model::remote::Move{"a", UINT32_MAX, "b", UINT64_MAX}, 3, INT64_MIN, "e"},
      {3, model::remote::Append{"Sent", 9, {}}, 0, 0, ""},
      {4, model::remote::Expunge{"a", 0}, 0, 0, std::nullopt},
      {5, model::remote::RenameFolder{"old", "new"}, 0, 0, std::nullopt},
      {6, model::remote::DeleteFolder{"d"}, 0, 0, std::nullopt},
  };
  for (const PendingOp& p : every) EXPECT_EQ(read_ok<PendingOp>(written(p)), p) << written(p);
  EXPECT_EQ(written(every[0]),
            R"({"id":1,"op":{"Flags":{"folder":"INBOX","uid":7,"add":["\\Seen"],"remove":[]}},)"
            R"("attempts":0,"not_before":0,"last_error":null})");
}

}  // namespace
}  // namespace qm::stored
