#include "base/json_value_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "base/json_number.h"
#include "base/json_value_reader.h"
#include "base/testing/temp_file.h"

namespace qm::base {
namespace {

std::string compact(const JsonValue& v) {
  return to_json(v).value();
}

TEST(ToJson, EscapesOnlyWhatJsonRequires) {
  // Quotation mark, reverse solidus and C0 controls are escaped; U+007F, the solidus
  // and non-ASCII text are written as they are.
  const std::string text = "q\" b\\ t\t \x01 \x1F \x7F / \xC3\xA9 \b\f\n\r";
  EXPECT_EQ(compact(text), "\"q\\\" b\\\\ t\\t \\u0001 \\u001f \x7F / \xC3\xA9 \\b\\f\\n\\r\"");
  // Bytes that are not UTF-8 become U+FFFD, so the text reads back.
  EXPECT_EQ(compact(std::string("a\xFF"
                                "b\xE2\x82"
                                "c\xC3")),
            "\"a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\"");
}

TEST(ToJson, CompactAndIndentedForms) {
  const JsonValue value = JsonObject{
      {"b", JsonArray{1, JsonArray{}, JsonObject{}}},
      {"a", JsonObject{{"z", nullptr}, {"y", "t"}}},
  };
  EXPECT_EQ(compact(value), R"({"a":{"y":"t","z":null},"b":[1,[],{}]})");
  EXPECT_EQ(to_json(value, JsonStyle::Indented).value(),
            "{\n"
            "  \"a\": {\n"
            "    \"y\": \"t\",\n"
            "    \"z\": null\n"
            "  },\n"
            "  \"b\": [\n"
            "    1,\n"
            "    [],\n"
            "    {}\n"
            "  ]\n"
            "}");
  EXPECT_EQ(to_json(JsonArray{}, JsonStyle::Indented).value(), "[]");
}

TEST(ToJson, NumbersKeepTheirKindAndShortestForm) {
  struct Case {
    JsonValue value;
    std::string text;
  };
  const Case cases[] = {
      {uint64_t{18446744073709551615u}, "18446744073709551615"},
      {int64_t{INT64_MIN}, "-9223372036854775808"},
      {-5, "-5"},
      {1.0, "1.0"},
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {100.0, "100.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {0.00001, "0.00001"},
      {1.5e-7, "1.5e-7"},
      {123456789012345680000.0, "1.2345678901234568e20"},
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e308"},
      // No reader accepts an infinity or NaN: they are written as what a reader makes of
      // an out-of-range number, the largest finite value of the sign, and NaN as zero.
      {std::numeric_limits<double>::infinity(), "1.7976931348623157e308"},
      {-std::numeric_limits<double>::infinity(), "-1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "0.0"},
  };
  for (const Case& c : cases) {
    const std::string text = compact(c.value);
    EXPECT_EQ(text, c.text);
    const auto back = read_json(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(back->kind(), c.value.kind()) << text;
  }
}

TEST(ToJson, RandomDoublesReadBackExactly) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    double d;
    const uint64_t bits = rng();
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    const std::string text = compact(d);
    const auto back = read_json(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(back->as_f64(), d) << text;
  }
}

TEST(StoredFloat, LayoutAndRoundTrip) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {1.0f, "1.0"},
      {0.1f, "0.1"},
      {100.0f, "100.0"},
      {-2.5f, "-2.5"},
      {123456.7f, "123456.7"},
      {1e-6f, "0.000001"},
      {1.5e-6f, "0.0000015"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e+13"},
      {16777217.0f, "16777216.0"},
      {1e-45f, "1e-45"},
      {FLT_MAX, "3.4028235e+38"},
      // Written so that they read back: the largest finite value of the sign, or zero.
      {std::numeric_limits<float>::infinity(), "3.4028235e+38"},
      {-std::numeric_limits<float>::infinity(), "-3.4028235e+38"},
      {std::numeric_limits<float>::quiet_NaN(), "0.0"},
  };
  for (const Case& c : cases) {
    char text[kJsonNumberTextMax];
    const std::string written(text, format_stored_float(c.value, text));
    EXPECT_EQ(written, c.text);
    const float back = json_number_to_float(written);
    if (std::isfinite(c.value)) {
      EXPECT_EQ(back, c.value) << written;
    }
    EXPECT_TRUE(std::isfinite(back)) << written;
  }
  // Beyond the single-precision range a stored float reads as its largest finite value.
  EXPECT_EQ(json_number_to_float("1e39"), FLT_MAX);
  EXPECT_EQ(json_number_to_float("-1e400"), -FLT_MAX);
  EXPECT_EQ(json_number_to_float("1e-50"), 0.0f);
}

TEST(ToJson, RefusesNestingNoReaderAccepts) {
  JsonValue v = 0;
  for (int i = 0; i < 127; ++i) v = JsonArray{std::move(v)};
  const auto text = to_json(v);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(read_json(*text).has_value());

  v = JsonObject{{"k", std::move(v)}};
  const auto too_deep = to_json(v);
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error().message, "cannot write JSON nested deeper than 127 levels");
}

TEST(JsonWriter, StopsAtTheFirstFailure) {
  std::string out;
  JsonWriter w(out);
  for (uint32_t i = 0; i < JsonWriter::kMaxDepth; ++i) ASSERT_TRUE(w.begin_array());
  const std::string before = out;
  EXPECT_FALSE(w.begin_object());
  EXPECT_FALSE(w.write_uint(1));
  EXPECT_FALSE(w.end_array());
  EXPECT_EQ(out, before);
}

// A value large enough to pass through the file buffer several times, with a string
// longer than the buffer.
JsonValue big_value() {
  JsonArray items;
  for (int i = 0; i < 2000; ++i) {
    items.push_back(
        JsonObject{{"id", i}, {"name", "item \"" + std::to_string(i) + "\""}, {"f", i * 0.5}});
  }
  items.push_back(std::string(3 * JsonFileSink::kBufferSize, 'x'));
  return JsonObject{{"items", std::move(items)}};
}

TEST(JsonFileSink, WritesTheSameBytesAsTheStringDestination) {
  const JsonValue value = big_value();
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  JsonFileSink sink(fileno(file));
  JsonWriter w(sink);
  ASSERT_TRUE(write_json_value(w, value));
  ASSERT_TRUE(sink.flush());

  EXPECT_EQ(read_all_and_close(file), to_json(value).value());
}

TEST(JsonFileSink, AFailedWriteEndsTheWriteAtOnce) {
  const int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  JsonFileSink sink(fd);
  JsonWriter w(sink);
  EXPECT_FALSE(write_json_value(w, big_value()));
  EXPECT_EQ(w.error().error_number, ENOSPC);
  EXPECT_FALSE(w.write_null());
  EXPECT_FALSE(sink.write("x"));
  EXPECT_TRUE(sink.failed());
  ::close(fd);
}

}  // namespace
}  // namespace qm::base
