// Categories, quick steps, signatures, account signature choices and recent
// recipients: their written form, what the defaults fill in, and malformed values.

#include "stored/personal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using namespace testing;
using model::AccountSignatures;
using model::Category;
using model::CategoryColor;
using model::QuickStep;
using model::QuickStepAction;
using model::RecentRecipient;
using model::Signature;
namespace qs = model::qs;

TEST(StoredPersonal, CategoryEveryKeyRequired) {
  const Category work{"Work", CategoryColor::DarkSteel, ""};
  EXPECT_EQ(written(work), R"({"name":"Work","color":"DarkSteel","shortcut":""})");
  EXPECT_EQ(read_ok<Category>(R"(["Work", "DarkSteel", ""])"), work);
  EXPECT_EQ(read_ok<Category>(
                R"({"shortcut": "Ctrl+Shift+1", "color": {"Blue": null}, "name": "W", "x": 1})"),
            (Category{"W", CategoryColor::Blue, "Ctrl+Shift+1"}));
  expect_read_cases<Category>({
      {R"({"name": "Work", "color": "Blue"})", "missing field `shortcut`"},
      {R"(["Work", "Blue"])", "invalid length 2, expected struct Category with 3 elements"},
      {R"({"name": "Work", "color": "Dark Steel", "shortcut": ""})",
       "unknown variant `Dark Steel`, expected one of "
       "`None`, `Red`, `Orange`, `Peach`, `Yellow`, `Green`, `Teal`, `Olive`, `Blue`, `Purple`, "
       "`Maroon`, `Steel`, "
       "`DarkSteel`, `Gray`, `DarkGray`, `Black`, `DarkRed`, `DarkOrange`, `DarkPeach`, "
       "`DarkYellow`, `DarkGreen`, "
       "`DarkTeal`, `DarkOlive`, `DarkBlue`, `DarkPurple`, `DarkMaroon`"},
      {R"({"name": "Work", "color": 3, "shortcut": ""})", "expected value"},
      {R"("Work")", "invalid type: string \"Work\", expected struct Category"},
  });
}

TEST(StoredPersonal, EveryQuickStepAction) {
  const std::pair<QuickStepAction, std::string_view> cases[] = {
      {qs::MoveTo{}, R"({"MoveTo":null})"},
      {qs::MoveTo{7}, R"({"MoveTo":7})"},
      {qs::CopyTo{UINT64_MAX}, R"({"CopyTo":18446744073709551615})"},
      {qs::Delete{}, R"("Delete")"},
      {qs::PermanentlyDelete{}, R"("PermanentlyDelete")"},
      {qs::MarkRead{}, R"("MarkRead")"},
      {qs::MarkUnread{}, R"("MarkUnread")"},
      {qs::SetImportance{model::Importance::High}, R"({"SetImportance":"High"})"},
      {qs::Categorize{"Red category"}, R"({"Categorize":"Red category"})"},
      {qs::ClearCategories{}, R"("ClearCategories")"},
      {qs::Flag{"thisWeek"}, R"({"Flag":"thisWeek"})"},
      {qs::ClearFlag{}, R"("ClearFlag")"},
      {qs::MarkComplete{}, R"("MarkComplete")"},
      {qs::NewMessageTo{{"a@x", "b@y"}}, R"({"NewMessageTo":["a@x","b@y"]})"},
      {qs::Forward{}, R"({"Forward":[]})"},
      {qs::Reply{}, R"("Reply")"},
      {qs::ReplyAll{}, R"("ReplyAll")"},
      {qs::NewMeeting{}, R"("NewMeeting")"},
  };
  bool seen[std::variant_size_v<QuickStepAction>] = {};
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    seen[value.index()] = true;
    EXPECT_EQ(written(value), text);
    EXPECT_EQ(read_ok<QuickStepAction>(text), value);
  }
  for (bool s : seen) EXPECT_TRUE(s);

  const auto actions = read_ok<std::vector<QuickStepAction>>(
      R"(["Delete", {"Delete": null}, {"MoveTo": null}, {"MoveTo": 7}, {"SetImportance": "High"},
         {"SetImportance": {"High": null}}, {"Forward": []}])");
  EXPECT_EQ(actions, (std::vector<QuickStepAction>{
                         qs::Delete{}, qs::Delete{}, qs::MoveTo{}, qs::MoveTo{7},
                         qs::SetImportance{model::Importance::High},
                         qs::SetImportance{model::Importance::High}, qs::Forward{}}));
  expect_read_cases<QuickStepAction>({
      {R"("MoveTo")", "invalid type: unit variant, expected newtype variant"},
      {R"({"Delete": 0})", "invalid type: integer `0`, expected unit"},
      {R"({"Categorize": null})", "invalid type: null, expected a string"},
      {R"({"MoveTo": -1})", "invalid value: integer `-1`, expected u64"},
      {R"({"Forward": "a@x"})", "invalid type: string \"a@x\", expected a sequence"},
      {R"({"MoveTo": 7, "CopyTo": 8})", "expected value"},
      {R"({})", "expected value"},
      {"5", "expected value"},
      {R"("delete")",
       "unknown variant `delete`, expected one of `MoveTo`, `CopyTo`, `Delete`, "
       "`PermanentlyDelete`, "
       "`MarkRead`, `MarkUnread`, `SetImportance`, `Categorize`, `ClearCategories`, `Flag`, "
       "`ClearFlag`, "
       "`MarkComplete`, `NewMessageTo`, `Forward`, `Reply`, `ReplyAll`, `NewMeeting`"},
  });
}

TEST(StoredPersonal, QuickStepEveryKeyRequired) {
  const QuickStep step{
      4, "To manager", {qs::Forward{{"boss@x"}}, qs::Delete{}}, "", "Forward and delete"};
  const std::string_view text =
      R"({"id":4,"name":"To manager","actions":[{"Forward":["boss@x"]},"Delete"],"shortcut":"","tooltip":"Forward and delete"})";
  EXPECT_EQ(written(step), text);
  EXPECT_EQ(read_ok<QuickStep>(text), step);
  EXPECT_EQ(read_ok<QuickStep>(R"([1, "", [], "", ""])"), (QuickStep{1, "", {}, "", ""}));
  expect_read_cases<QuickStep>({
      {R"({"id": 1, "name": "", "shortcut": "", "tooltip": ""})", "missing field `actions`"},
      {R"([1, "", [], ""])", "invalid length 4, expected struct QuickStep with 5 elements"},
      {R"({"id": -1})", "invalid value: integer `-1`, expected u64"},
  });
}

TEST(StoredPersonal, SignaturesAndChoicesDefaultEveryKey) {
  Signature sig;
  sig.name = "Work";
  sig.default_reply = true;
  EXPECT_EQ(
      written(sig),
      R"({"name":"Work","body":{"blocks":[],"base":{"bold":null,"italic":null,"underline":null,)"
      R"("strike":null,"superscript":null,"subscript":null,"monospace":null,"font_family":null,)"
      R"("size_pt":null,"color":null,"highlight":null},"background":null},"default_new":false,)"
      R"("default_reply":true})");
  EXPECT_EQ(read_ok<Signature>(written(sig)), sig);
  EXPECT_EQ(read_ok<Signature>("{}"), Signature{});
  EXPECT_EQ(read_ok<Signature>("[]"), Signature{});
  EXPECT_EQ(read_ok<Signature>(R"({"name": "Work", "color": "Blue", "default_reply": true})"), sig);
  expect_read_cases<Signature>({
      {R"({"name": "Work", "body": null})", "invalid type: null, expected struct Doc"},
      {R"(["Work", {"blocks": [], "base": {}}, false, true, 1])", "trailing characters"},
  });

  const AccountSignatures choice{3, "Work", std::nullopt};
  EXPECT_EQ(written(choice), R"({"account":3,"new_messages":"Work","replies":null})");
  EXPECT_EQ(read_ok<AccountSignatures>(R"([3, "Work"])"), choice);
  EXPECT_EQ(read_ok<AccountSignatures>("{}"), AccountSignatures{});
  expect_read_cases<AccountSignatures>({
      {R"([3, "Work", null, 1])", "trailing characters"},
      {R"({"account": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"account": null})", "invalid type: null, expected u32"},
  });
}

TEST(StoredPersonal, RecentRecipientDefaultsEveryKey) {
  const RecentRecipient r{"Ann", "ann@x.org", base::DateTime{-1, -300}, 4294967295u};
  const std::string_view text =
      R"({"name":"Ann","address":"ann@x.org","last_used":{"unix":-1,"offset_min":-300},"uses":4294967295})";
  EXPECT_EQ(written(r), text);
  EXPECT_EQ(read_ok<RecentRecipient>(text), r);
  EXPECT_EQ(written(RecentRecipient{}), R"({"name":"","address":"","last_used":null,"uses":0})");
  EXPECT_EQ(read_ok<RecentRecipient>(R"({"address": "x"})"),
            (RecentRecipient{"", "x", std::nullopt, 0}));
  EXPECT_EQ(read_ok<RecentRecipient>(R"({"last_used": null})"), RecentRecipient{});
  expect_read_cases<RecentRecipient>({
      {R"({"uses": 4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"uses": -1})", "invalid value: integer `-1`, expected u32"},
      {R"({"name": null})", "invalid type: null, expected a string"},
  });
}

}  // namespace
}  // namespace qm::stored
