// Differential test: the JSON reader against Python's json module on a generated
// corpus. testdata/json/python_diff.py prints each case with Python's verdict (adjusted
// where our rules knowingly differ, as that script lists); the reader must accept and
// reject the same texts and decode the same values.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "base/json_value_reader.h"
#include "base/testing/python.h"

namespace qm::base {
namespace {

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out;
}

std::string unhex(std::string_view text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// The form python_diff.py prints: n t f u<digits> i<digits> d<IEEE bits in hex>
// s<UTF-8 in hex>; [a,b] {key:value,...} with keys in byte order.
std::string canonical(const JsonValue& v) {
  switch (v.kind()) {
    case JsonKind::Null:
      return "n";
    case JsonKind::Bool:
      return *v.as_bool() ? "t" : "f";
    case JsonKind::Unsigned:
      return "u" + std::to_string(*v.as_u64());
    case JsonKind::Signed:
      return "i" + std::to_string(*v.as_i64());
    case JsonKind::Float: {
      const double d = *v.as_f64();
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      char text[20];
      std::snprintf(text, sizeof text, "d%016llx", static_cast<unsigned long long>(bits));
      return text;
    }
    case JsonKind::String:
      return "s" + hex(*v.as_string()) + ";";
    case JsonKind::Array: {
      std::string out = "[";
      for (const JsonValue& item : *v.as_array())
        out += (out.size() > 1 ? "," : "") + canonical(item);
      return out + "]";
    }
    case JsonKind::Object: {
      std::string out = "{";
      for (const auto& [key, member] : *v.as_object()) {
        out += (out.size() > 1 ? "," : "") + ("s" + hex(key) + ";") + ":" + canonical(member);
      }
      return out + "}";
    }
  }
  return "?";
}

TEST(JsonPythonDiff, ReaderAgreesWithPythonJson) {
  if (!testing::python_ready()) GTEST_SKIP() << "/usr/bin/python3 is missing";
  const auto cases = testing::run_python("import runpy\nrunpy.run_path('" QM_SOURCE_DIR
                                         "/testdata/json/python_diff.py')\n");
  ASSERT_TRUE(cases.has_value()) << "python_diff.py failed";
  std::istringstream lines(*cases);
  std::string line;
  int count = 0;
  int accepted = 0;
  int mismatches = 0;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    const std::string input = unhex(std::string_view(line).substr(0, space));
    const std::string expected = line.substr(space + 1);
    const auto value = read_json(input);
    const std::string got = value ? canonical(*value) : "reject";
    ++count;
    accepted += expected != "reject";
    if (got != expected && ++mismatches <= 20) {
      ADD_FAILURE() << "input " << line.substr(0, space) << " (" << input.substr(0, 120) << ")\n"
                    << "  python: " << expected << "\n  ours:   " << got
                    << (value ? "" : "  [" + value.error().text() + "]");
    }
  }
  EXPECT_EQ(mismatches, 0);
  // The corpus must exercise both outcomes in earnest.
  EXPECT_GT(count, 2000);
  EXPECT_GT(accepted, count / 3);
  EXPECT_GT(count - accepted, count / 10);
}

}  // namespace
}  // namespace qm::base
