#pragma once

// Helpers for the tests of the stored records: the written text of a value, and the
// outcome of reading a text as a whole stored text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/record.h"

namespace qm::stored::testing {

template <class T>
std::string written(const T& value) {
  auto text = base::to_stored_text(value);
  EXPECT_TRUE(text.has_value()) << text.error().message;
  return text.value_or("");
}

// The message of the error that reading `text` as a T stops with; "" when it reads.
template <class T>
std::string read_error(std::string_view text) {
  auto read = base::read_stored_text<T>(text);
  return read ? std::string() : read.error().message;
}

// The value `text` reads to; a failure fails the test.
template <class T>
T read_ok(std::string_view text) {
  auto read = base::read_stored_text<T>(text);
  if (read) return std::move(*read);
  ADD_FAILURE() << text << ": " << read.error().text();
  return T{};
}

// A text and the error it reads with ("" when it reads).
struct ReadCase {
  std::string_view text;
  std::string_view error;
};

template <class T>
void expect_read_cases(std::initializer_list<ReadCase> cases) {
  for (const ReadCase& c : cases) EXPECT_EQ(read_error<T>(c.text), c.error) << c.text;
}

}  // namespace qm::stored::testing
