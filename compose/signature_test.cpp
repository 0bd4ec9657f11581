#include "compose/signature.h"

#include <gtest/gtest.h>

#include "compose/recipients.h"
#include "compose/testing/doc_notation.h"

namespace qm::compose {
namespace {

using testing::dump;
using testing::parse_blocks;
using testing::window_with;

model::Mailbox data_with_signatures() {
  model::Mailbox data;
  auto& accounts = data.accounts.edit();
  model::Account a;
  a.id = 1;
  a.address = "one@example.org";
  accounts.push_back(a);
  a.id = 2;
  a.address = "two@example.org";
  a.is_default = true;
  accounts.push_back(a);
  auto& signatures = data.signatures.edit();
  signatures.push_back(
      {"Work", model::Doc{parse_blocks("P{'Best,'{b}} P{'Ann' / 'Desk'}"), {}, {}}, true, false});
  signatures.push_back({"Short", model::Doc{parse_blocks("P{'A.'}"), {}, {}}, false, true});
  signatures.push_back({"Empty", model::Doc{}, false, false});
  data.signature_defaults.edit().push_back({2, std::string("Empty"), std::string("short")});
  return data;
}

TEST(Signature, PlacedInNewMessagesAndResponses) {
  struct Case {
    const char* name;
    ComposeKind kind;
    const char* from;
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {"new, empty body", ComposeKind::New, "one@example.org", "P{} P{'' ''}",
       "P{} BOX[P{'Best,'{b}} P{'Ann'/'Desk'}]"},
      {"new with text", ComposeKind::New, "One <ONE@example.org>", "P{'hi'}",
       "P{'hi'} P{} BOX[P{'Best,'{b}} P{'Ann'/'Desk'}]"},
      {"reply, two empty lines", ComposeKind::Reply, "two@example.org", "P{} P{} Q[P{'old'}]",
       "P{} BOX[P{'A.'}] P{} Q[P{'old'}]"},
      {"reply, one empty line", ComposeKind::Forward, "two@example.org", "P{} Q[P{'old'}]",
       "P{} BOX[P{'A.'}] P{} Q[P{'old'}]"},
      {"reply with text first", ComposeKind::ReplyAll, "two@example.org", "P{'old'}",
       "P{} BOX[P{'A.'}] P{} P{'old'}"},
      {"unknown sender: the default account", ComposeKind::Reply, "x@example.org", "P{}",
       "P{} BOX[P{'A.'}] P{}"},
  };
  const model::Mailbox data = data_with_signatures();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComposeWindow w = window_with(c.body, {{0}, 0});
    w.kind = c.kind;
    w.from = c.from;
    EXPECT_TRUE(apply_default_signature(data, w));
    EXPECT_EQ(dump(w.body), c.expected);
    EXPECT_EQ(w.selection, (DocSelection{{{0}, 0}, {{0}, 0}}));
    EXPECT_FALSE(w.dirty);
    EXPECT_TRUE(w.undo_stack.empty());
    const std::string before = dump(w.body);
    EXPECT_FALSE(apply_default_signature(data, w));  // only once
    EXPECT_EQ(dump(w.body), before);
  }
}

TEST(Signature, RefusalsLeaveTheWindowAlone) {
  const model::Mailbox data = data_with_signatures();
  ComposeWindow draft = window_with("P{}");
  draft.kind = ComposeKind::Draft;
  EXPECT_FALSE(apply_default_signature(data, draft));
  ComposeWindow empty = window_with("P{}");
  empty.from = "two@example.org";  // account 2 chose "Empty" for new messages
  EXPECT_FALSE(apply_default_signature(data, empty));
  EXPECT_FALSE(empty.signature.has_value());
  EXPECT_EQ(dump(empty.body), "P{}");
}

TEST(Signature, PlainTextWindowsGetPlainLines) {
  const model::Mailbox data = data_with_signatures();
  ComposeWindow w = window_with("P{}");
  w.from = "one@example.org";
  w.format = model::BodyFormat::PlainText;
  ASSERT_TRUE(apply_default_signature(data, w));
  EXPECT_EQ(dump(w.body), "P{} BOX[P{'Best,'} P{'Ann'} P{'Desk'}]");
  EXPECT_EQ(w.signature->name, "Work");
  EXPECT_EQ(dump(w.signature->blocks), "P{'Best,'} P{'Ann'} P{'Desk'}");
}

TEST(Signature, Account) {
  const model::Mailbox data = data_with_signatures();
  EXPECT_EQ(signature_account(data, "\"Two\" <Two@Example.org>, x@y"), 2u);
  EXPECT_EQ(signature_account(data, ""), 2u);
  model::Mailbox none_flagged = data;
  none_flagged.accounts.edit()[1].is_default = false;
  EXPECT_EQ(signature_account(none_flagged, "nobody@x"), 1u);
  EXPECT_FALSE(signature_account(model::Mailbox{}, "one@example.org").has_value());
}

TEST(Signature, QuotedOriginal) {
  struct Case {
    ComposeKind kind;
    const char* body;
    std::optional<uint64_t> expected;
  };
  const Case cases[] = {
      {ComposeKind::Reply, "P{} P{} P{} HR P{'  From: a'}", 3},
      {ComposeKind::Reply, "P{} P{'  From: a'}", std::nullopt},
      {ComposeKind::Forward, "P{} P{'a'} P{' -----Original Message----- '}", 2},
      {ComposeKind::Reply, "P{' -----Original Message-----'}", std::nullopt},
      {ComposeKind::New, "P{} HR P{'From: a'}", std::nullopt},
      {ComposeKind::ReplyAll, "P{} HR H1{'From: a'}", std::nullopt},
  };
  for (const auto& c : cases) {
    ComposeWindow w = window_with(c.body);
    w.kind = c.kind;
    EXPECT_EQ(quoted_original_start(w), c.expected) << c.body;
  }
}

TEST(Recipients, SplittingAddressLists) {
  EXPECT_EQ(split_address_list(" a@x, \"Doe, John\" <j@x>; <odd,one@x> ;; "),
            (std::vector<std::string>{"a@x", "\"Doe, John\" <j@x>", "<odd,one@x>"}));
  EXPECT_EQ(split_address_list("\"a\\\"; b\" <q@x>"),
            (std::vector<std::string>{"\"a\\\"; b\" <q@x>"}));
  EXPECT_FALSE(from_mailbox(" , ; ").has_value());
  EXPECT_EQ(from_mailbox("Ann <ann@x.org>, b@y")->addr, "ann@x.org");
}

}  // namespace
}  // namespace qm::compose
