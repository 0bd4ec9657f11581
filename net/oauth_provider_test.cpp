#include "net/oauth_provider.h"

#include <gtest/gtest.h>

namespace qm::net {
namespace {

TEST(OAuthProviders, TheBuiltInList) {
  const auto list = bundled_oauth_providers();
  ASSERT_EQ(list.size(), 1u);
  const OAuthProvider& google = list[0];
  EXPECT_EQ(google.id, "google");
  EXPECT_EQ(google.name, "Google");
  EXPECT_TRUE(google.authorization_endpoint.starts_with("https://"));
  EXPECT_TRUE(google.token_endpoint.starts_with("https://"));
  EXPECT_EQ(google.device_authorization_endpoint, std::nullopt);
  EXPECT_EQ(google.client_id, "");
  EXPECT_EQ(google.client_secret, std::nullopt);
  EXPECT_EQ(google.scopes.size(), 1u);
  EXPECT_EQ(google.domains.size(), 2u);
  EXPECT_EQ(google.extra_auth_params, (std::vector<std::pair<std::string, std::string>>{
                                          {"access_type", "offline"}, {"prompt", "consent"}}));
}

TEST(OAuthProviders, ReadingTheList) {
  auto only_id = parse_oauth_providers(R"([{"id": "x", "other": {"a": [1, {}]}}] )");
  ASSERT_TRUE(only_id.has_value()) << format_net_error(only_id.error());
  OAuthProvider expected;
  expected.id = "x";
  EXPECT_EQ(*only_id, std::vector<OAuthProvider>{expected});

  auto full = parse_oauth_providers(
      R"([{"client_secret": null, "device_authorization_endpoint": "https://d", "scopes": ["a", "b"]},
          {"client_secret": "s"}])");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ((*full)[0].client_secret, std::nullopt);
  EXPECT_EQ((*full)[0].device_authorization_endpoint, "https://d");
  EXPECT_EQ((*full)[0].scopes, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ((*full)[1].client_secret, "s");
  EXPECT_EQ(parse_oauth_providers("[]")->size(), 0u);

  for (const char* bad :
       {R"([{"client_id": null}])", R"([{"id": "a", "id": "b"}])",
        R"([{"extra_auth_params": [["a"]]}])", R"([{"extra_auth_params": [["a", "b", "c"]]}])",
        R"([] x)", R"([{"scopes": "a"}])", R"({})"}) {
    auto list = parse_oauth_providers(bad);
    ASSERT_FALSE(list.has_value()) << bad;
    EXPECT_EQ(list.error().kind, NetErrorKind::InvalidInput);
    EXPECT_TRUE(list.error().text.starts_with("OAuth provider list: ")) << list.error().text;
  }
  EXPECT_EQ(parse_oauth_providers(R"([{"id": "a", "id": "b"}])").error().text,
            "OAuth provider list: duplicate field `id` at line 1 column 17");
}

}  // namespace
}  // namespace qm::net
