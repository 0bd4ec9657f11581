#include "model/model_error.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

TEST(ModelError, TextsShowIdsInDebugFormAndReasonsAfterPrefix) {
  const struct {
    ModelError error;
    const char* text;
  } cases[] = {
      {no_such_folder(7), "no such folder FolderId(7)"},
      {no_such_item(18446744073709551615u), "no such item ItemId(18446744073709551615)"},
      {no_such_account(1), "no such account AccountId(1)"},
      {not_allowed("default folders cannot be moved"),
       "operation not allowed: default folders cannot be moved"},
      {invalid_value("folder name is empty"), "invalid value: folder name is empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_model_error(c.error), c.text);
}

TEST(ModelError, EqualityComparesKindAndPayload) {
  EXPECT_EQ(no_such_item(3), no_such_item(3));
  EXPECT_NE(no_such_item(3), no_such_folder(3));
  EXPECT_NE(not_allowed("a"), invalid_value("a"));
}

}  // namespace
}  // namespace qm::model
