#include "engine/sync/account_answers.h"

#include <gtest/gtest.h>

#include "base/json_value_writer.h"
#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

std::string json(const base::JsonValue& value) {
  return base::to_json(value).value_or("");
}

TEST(AccountAnswers, OAuthStatusNamesEveryMemberInKeyOrder) {
  OAuthSignInState state;
  state.provider = "example";
  state.flow = "device";
  state.status = "waiting";
  state.user_code = "ABCD-EFGH";
  EXPECT_EQ(json(oauth_status_json(state, 4)),
            R"({"account":4,"authUrl":null,"error":null,"flow":"device","provider":"example",)"
            R"("status":"waiting","userCode":"ABCD-EFGH","verificationUri":null,)"
            R"("verificationUriComplete":null})");
}

TEST(AccountAnswers, TestResultIsOkWhenBothSidesAre) {
  struct Case {
    std::string_view status;
    std::string_view expected;
  };
  const Case cases[] = {
      {R"({"account":1,"incomingOk":true,"outgoingOk":null})",
       R"({"account":1,"incomingOk":true,"ok":true,"outgoingOk":null})"},
      {R"({"incomingOk":true,"outgoingOk":true})",
       R"({"incomingOk":true,"ok":true,"outgoingOk":true})"},
      {R"({"incomingOk":true,"outgoingOk":false})",
       R"({"incomingOk":true,"ok":false,"outgoingOk":false})"},
      {R"({"incomingOk":false,"outgoingOk":true})",
       R"({"incomingOk":false,"ok":false,"outgoingOk":true})"},
      {R"("not an object")", R"("not an object")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json(account_test_result_json(testing::parse_json(c.status))), c.expected);
  }
}

}  // namespace
}  // namespace qm::engine
