#include "engine/command_args.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json_value_reader.h"
#include "engine/local_datetime.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

using testing::parse_json;

using testing::outcome;

TEST(LenientAccessors, WrongKindsAndNullAreAbsent) {
  struct Case {
    std::string_view args;
    std::optional<uint64_t> folder;
    std::optional<bool> flag;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {R"({"folder": 7, "flag": true, "name": " x "})", 7, true, " x "},
      {R"({"folder": -7, "flag": 1, "name": 5})", {}, {}, {}},
      {R"({"folder": 7.0, "flag": "true", "name": null})", {}, {}, {}},
      {R"({"folder": "7", "flag": null, "name": ""})", {}, {}, ""},
      {R"({"folder": 1e3})", {}, {}, {}},
      {R"({"folder": 18446744073709551615})", UINT64_MAX, {}, {}},
      {"null", {}, {}, {}},
      {"[]", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const base::JsonValue args = parse_json(c.args);
    EXPECT_EQ(arg_folder(args), c.folder);
    EXPECT_EQ(arg_bool(args, "flag"), c.flag);
    EXPECT_EQ(arg_str(args, "name"), c.name);
    EXPECT_EQ(outcome(arg_str_required(args, "name")),
              c.name ? "ok" : "bad parameters: `name` (string) required");
  }
  EXPECT_EQ(json_ok(), parse_json(R"({"ok": true})"));
}

TEST(StrictReaders, TextsFlagsAndLists) {
  const std::string at_limit(kMaxArgTextBytes, 'a');
  const base::JsonValue long_ok = base::JsonObject{{"t", at_limit}};
  const base::JsonValue too_long = base::JsonObject{{"t", at_limit + "a"}};
  EXPECT_EQ(*arg_text(long_ok, "t"), at_limit);
  EXPECT_EQ(outcome(arg_text(too_long, "t")), "bad parameters: `t` is too long");
  EXPECT_EQ(*arg_text(parse_json(R"({"t": null})"), "t"), std::optional<std::string>(""));
  EXPECT_EQ(*arg_text(parse_json("{}"), "t"), std::nullopt);
  EXPECT_EQ(outcome(arg_text(parse_json(R"({"t": 1})"), "t")),
            "bad parameters: `t` must be a string");

  EXPECT_EQ(*arg_opt_bool(parse_json(R"({"b": null})"), "b"), std::nullopt);
  EXPECT_EQ(*arg_opt_bool(parse_json(R"({"b": false})"), "b"), std::optional<bool>(false));
  EXPECT_EQ(outcome(arg_opt_bool(parse_json(R"({"b": 1})"), "b")),
            "bad parameters: `b` must be true or false");

  struct Case {
    std::string_view args;
    std::string result;  // entries joined with "|", or the error
  };
  const Case lists[] = {
      {R"({"l": "a; ;b;"})", "a|b"},
      {R"({"l": [" a ", ""]})", "a"},
      {R"({"l": "\u00a0x\t"})", "x"},
      {R"({"l": null})", ""},
      {R"({"l": [1]})", "bad parameters: `l` must hold strings"},
      {R"({"l": 1})", "bad parameters: `l` must be a list of strings"},
      {R"({"l": {}})", "bad parameters: `l` must be a list of strings"},
  };
  for (const Case& c : lists) {
    SCOPED_TRACE(c.args);
    auto list = arg_string_list(parse_json(c.args), "l");
    std::string got;
    if (!list) {
      got = fmt_command_error(list.error());
    } else {
      for (const std::string& entry : **list) got += (got.empty() ? "" : "|") + entry;
    }
    EXPECT_EQ(got, c.result);
  }
  base::JsonArray many(kMaxArgListEntries + 1, base::JsonValue("x"));
  EXPECT_EQ(outcome(arg_string_list(base::JsonObject{{"l", many}}, "l")),
            "bad parameters: `l` is too long");
  many.pop_back();
  EXPECT_EQ((*arg_string_list(base::JsonObject{{"l", many}}, "l"))->size(), kMaxArgListEntries);
}

TEST(StrictReaders, TimesAreUnixSecondsOrLocalDates) {
  const std::string error =
      "bad parameters: `at`: expected \"YYYY-MM-DD\", \"YYYY-MM-DDTHH:MM\" or a unix time";
  struct Case {
    std::string_view args;
    std::string result;  // "absent", "cleared", "<unix>/<offset>" or the error
  };
  const Case cases[] = {
      {"{}", "absent"},
      {R"({"at": null})", "cleared"},
      {R"({"at": 0})", "0/120"},
      {R"({"at": -5})", "-5/120"},
      {R"({"at": 253402300799})", "253402300799/120"},
      {R"({"at": -253402300799})", "-253402300799/120"},
      {R"({"at": 253402300800})", error},
      {R"({"at": 1.5})", error},
      {R"({"at": "2024-06-01"})", "1717192800/120"},
      {R"({"at": "June"})", error},
      {R"({"at": true})", error},
      {R"({"at": [0]})", error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto t = arg_time(parse_json(c.args), "at", 120);
    std::string got;
    if (!t) {
      got = fmt_command_error(t.error());
    } else if (t->state == TimeArg::State::Absent) {
      got = "absent";
    } else if (t->state == TimeArg::State::Cleared) {
      got = "cleared";
    } else {
      got = std::to_string(t->time.unix) + "/" + std::to_string(t->time.offset_min);
    }
    EXPECT_EQ(got, c.result);
  }
}

TEST(LocalDateTime, ReadsTheAcceptedFormsOnly) {
  struct Case {
    std::string_view text;
    std::optional<int64_t> unix;  // at offset 0
  };
  const Case cases[] = {
      {"2024-02-29", 1709164800},
      {"+2024-2-9", 1707436800},
      {"2024-02-29T09:30", 1709199000},
      {"2024-02-29 09:30:15", 1709199015},
      {"2024-02-29T 9 : 5", 1709197500},
      {"  2024-02-29  ", 1709164800},
      {"0001-01-01", -62135596800},
      {"2023-02-29", {}},
      {"2024-13-01", {}},
      {"2024-01-01T24:00", {}},
      {"2024-01-01T09", {}},
      {"2024-01-01T09:00:00:00", {}},
      {"-2024-01-01", {}},
      {"2024-01-01t09:00", {}},
      {"0000-01-01", {}},
      {"10000-01-01", {}},
      {"2024-01-256", {}},
      {"2024--01", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<base::DateTime> t = parse_local_datetime(c.text, 0);
    EXPECT_EQ(t ? std::optional<int64_t>(t->unix) : std::nullopt, c.unix);
  }
  // Read as local time at the offset, which the result keeps.
  EXPECT_EQ(parse_local_datetime("2024-06-01", 120), (base::DateTime{1717192800, 120}));
}

TEST(LocalDateTime, FormatsTheLocalMinute) {
  EXPECT_EQ(format_iso_local(0, 0), "1970-01-01T00:00");
  EXPECT_EQ(format_iso_local(-1, 0), "1969-12-31T23:59");
  EXPECT_EQ(format_iso_local(0, -60), "1969-12-31T23:00");
  EXPECT_EQ(format_iso_local(1709199015, 90), "2024-02-29T11:00");
  EXPECT_EQ(format_iso_local(-62135596800, 0), "0001-01-01T00:00");
  EXPECT_EQ(format_iso_local(INT64_MAX, 1440).size() >= 16, true);  // saturates, never throws
}

TEST(AddressArgs, TakesEachAddressOnceWithItsFirstName) {
  const std::vector<mime::Mailbox> got = parse_address_args(
      {"Ann <ann@example.com>, bob@example.com", "ANN@EXAMPLE.COM", "", "Team: cy@example.com;"});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], mime::make_mailbox("Ann", "ann@example.com"));
  EXPECT_EQ(got[1].addr, "bob@example.com");
  EXPECT_EQ(got[2].addr, "cy@example.com");
}

}  // namespace
}  // namespace qm::engine
