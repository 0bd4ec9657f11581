// The small shared values: dates, addresses, colours and follow-up flags.

#include "stored/common.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "stored/testing/record_checks.h"

namespace qm::stored {
namespace {

using base::DateTime;
using model::Color;
using model::FlagState;
using namespace testing;

TEST(StoredDateTime, ReadsBothFormsAndChecksWidths) {
  EXPECT_EQ(read_ok<DateTime>(R"({"unix": 0, "offset_min": 0})"), (DateTime{0, 0}));
  EXPECT_EQ(read_ok<DateTime>("[0,0]"), (DateTime{0, 0}));
  EXPECT_EQ(read_ok<DateTime>(R"({"offset_min": 60, "unix": -86400})"), (DateTime{-86400, 60}));
  EXPECT_EQ(read_ok<DateTime>(R"({"unix": 5, "offset_min": 0, "tz": {"deep": [[[]]]}})"),
            (DateTime{5, 0}));
  EXPECT_EQ(read_ok<DateTime>(R"({"un\u0069x": 7, "offset_min": 0})"), (DateTime{7, 0}));
  expect_read_cases<DateTime>({
      {R"({"unix": 5})", "missing field `offset_min`"},
      {R"({"offset_min": 0})", "missing field `unix`"},
      {R"({"UNIX": 1, "offset_min": 0})", "missing field `unix`"},
      {R"({"unix": 1, "unix": 1, "offset_min": 0})", "duplicate field `unix`"},
      {R"({"unix": 1.0, "offset_min": 0})", "invalid type: floating point `1.0`, expected i64"},
      {R"({"unix": -0, "offset_min": 0})", "invalid type: floating point `-0.0`, expected i64"},
      {R"({"unix": 18446744073709551615, "offset_min": 0})",
       "invalid value: integer `18446744073709551615`, expected i64"},
      {R"({"unix": 0, "offset_min": 2147483648})",
       "invalid value: integer `2147483648`, expected i32"},
      {R"({"unix": 0, "offset_min": -2147483648})", ""},
      {"[5]", "invalid length 1, expected struct DateTime with 2 elements"},
      {"[5, 0, 0]", "trailing characters"},
      {"[5, 0,]", "trailing comma"},
      {"null", "invalid type: null, expected struct DateTime"},
      {R"("2024-01-01")", R"(invalid type: string "2024-01-01", expected struct DateTime)"},
      {R"({"unix": null, "offset_min": 0})", "invalid type: null, expected i64"},
  });
}

TEST(StoredAddress, NameIsOptionalAddrRequired) {
  const mime::Mailbox ann{"Ann", "x"};
  const mime::Mailbox bare{std::nullopt, "x"};
  EXPECT_EQ(read_ok<mime::Mailbox>(R"(["Ann", "x"])"), ann);
  EXPECT_EQ(read_ok<mime::Mailbox>(R"([null, "x"])"), bare);
  EXPECT_EQ(read_ok<mime::Mailbox>(R"({"addr": "x"})"), bare);
  EXPECT_EQ(read_ok<mime::Mailbox>(R"({"name": null, "addr": "x"})"), bare);
  expect_read_cases<mime::Mailbox>({
      {R"({"name": "Ann"})", "missing field `addr`"},
      {R"(["Ann"])", "invalid length 1, expected struct Mailbox with 2 elements"},
      {R"("x@example.com")", R"(invalid type: string "x@example.com", expected struct Mailbox)"},
      {R"({"name": "a", "addr": null})", "invalid type: null, expected a string"},
  });
  EXPECT_EQ(written(bare), R"({"name":null,"addr":"x"})");
}

TEST(StoredColor, FourRequiredChannels) {
  EXPECT_EQ(written(Color{1, 2, 3, 255}), R"({"r":1,"g":2,"b":3,"a":255})");
  EXPECT_EQ(read_ok<Color>("[1,2,3,4]"), (Color{1, 2, 3, 4}));
  expect_read_cases<Color>({
      {R"({"g": 0, "a": 0})", "missing field `r`"},
      {R"({"r": 256, "g": 0, "b": 0, "a": 0})", "invalid value: integer `256`, expected u8"},
      {R"({"r": -1, "g": 0, "b": 0, "a": 0})", "invalid value: integer `-1`, expected u8"},
      {R"({"r": 255.0, "g": 0, "b": 0, "a": 0})",
       "invalid type: floating point `255.0`, expected u8"},
      {R"("#ff0000")", R"(invalid type: string "#ff0000", expected struct Color)"},
      {"[1,2,3]", "invalid length 3, expected struct Color with 4 elements"},
  });
}

TEST(StoredFlagState, UnitAndStructVariants) {
  EXPECT_EQ(read_ok<FlagState>(R"("None")"), FlagState{});
  EXPECT_EQ(read_ok<FlagState>(R"({"None": null})"), FlagState{});
  EXPECT_EQ(read_ok<FlagState>(R"({"Flagged": {"label": "Follow up"}})"),
            (FlagState{model::FlagFlagged{"Follow up", {}, {}, {}}}));
  EXPECT_EQ(read_ok<FlagState>(R"({"Flagged": ["a", null, [1, 2], null]})"),
            (FlagState{model::FlagFlagged{"a", {}, DateTime{1, 2}, {}}}));
  EXPECT_EQ(read_ok<FlagState>(R"({"Complete": {}})"), FlagState{model::FlagComplete{}});
  EXPECT_EQ(read_ok<FlagState>(R"({"Complete": [null]})"), FlagState{model::FlagComplete{}});
  expect_read_cases<FlagState>({
      {R"({"None": 0})", "invalid type: integer `0`, expected unit"},
      {R"("Flagged")", "invalid type: unit variant, expected struct variant"},
      {R"("none")", "unknown variant `none`, expected one of `None`, `Flagged`, `Complete`"},
      {R"({"Flagged": {}})", "missing field `label`"},
      {R"({"Flagged": ["Follow up"]})",
       "invalid length 1, expected struct variant FlagState::Flagged with 4 elements"},
      {R"({"Complete": []})",
       "invalid length 0, expected struct variant FlagState::Complete with 1 element"},
      {R"({"Complete": "x"})",
       R"(invalid type: string "x", expected struct variant FlagState::Complete)"},
      {R"({"Flagged": {"label": "a"}, "Complete": {}})", "expected value"},
      {"{}", "expected value"},
      {"null", "expected value"},
      {"[]", "expected value"},
      {R"({"Flagged": {"label": "a"})", "EOF while parsing an object"},
  });
}

TEST(StoredFlagState, WritesEveryFieldInOrder) {
  EXPECT_EQ(written(FlagState{}), R"("None")");
  EXPECT_EQ(
      written(FlagState{model::FlagFlagged{"a", {}, DateTime{-1, -300}, {}}}),
      R"({"Flagged":{"label":"a","start":null,"due":{"unix":-1,"offset_min":-300},"reminder":null}})");
  EXPECT_EQ(written(FlagState{model::FlagComplete{}}), R"({"Complete":{"completed":null}})");
}

}  // namespace
}  // namespace qm::stored
