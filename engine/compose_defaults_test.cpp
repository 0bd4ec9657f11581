#include "engine/compose_defaults.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/session.h"
#include "engine/testing/test_commands.h"

namespace qm::engine {
namespace {

// Options as a test sets them; every other option reads as its default (none here).
const std::map<std::string, base::JsonValue, std::less<>>* g_options = nullptr;

std::optional<base::JsonValue> test_option(const Session&, std::string_view key) {
  auto it = g_options->find(key);
  if (it == g_options->end()) return std::nullopt;
  return it->second;
}

TEST(ComposeDefaults, TheUsersDefaultsFillANewWindow) {
  const std::map<std::string, base::JsonValue, std::less<>> options = {
      {"mail.compose.showBcc", true},
      {"mail.tracking.requestRead", true},
      {"mail.save.sentCopies", false},
      {"mail.reply.newWindow", true},
      {"mail.compose.defaultFormat", "plain"},
      {"mail.send.defaultImportance", "high"},
      {"mail.send.defaultSensitivity", "private"},
      {"mail.compose.fontFamily", "  Georgia  "},
      {"mail.compose.fontSizePt", 14},
      {"language.authoring", "fr-FR"},
  };
  g_options = &options;
  Session s(testing::sample_data(), {});
  s.hooks.option_lookup = &test_option;

  const uint64_t id = compose_defaults(s, ComposeWindow{});
  const ComposeWindow& w = s.compose_by_id.at(id);
  EXPECT_EQ(id, 1u);
  EXPECT_TRUE(w.show_bcc);
  EXPECT_FALSE(w.show_from);
  EXPECT_TRUE(w.request_read_receipt);
  EXPECT_FALSE(w.request_delivery_receipt);
  EXPECT_EQ(w.save_sent, SaveSent::DontSave);
  EXPECT_EQ(w.format, model::BodyFormat::PlainText);
  EXPECT_EQ(w.importance, model::Importance::High);
  EXPECT_EQ(w.sensitivity, model::Sensitivity::Private);
  EXPECT_EQ(w.body.base.font_family, "Georgia");
  EXPECT_EQ(w.body.base.size_pt, 14.0f);
  EXPECT_EQ(w.language, "fr-FR");
  EXPECT_EQ(s.requests.back(), UiRequest(ui::ComposeOpened{1}));

  // A reply keeps what it was given, and opens in a window of its own.
  ComposeWindow reply;
  reply.kind = ComposeKind::Reply;
  reply.inline_reply = true;
  reply.source = 17;
  const ComposeWindow& r = s.compose_by_id.at(compose_defaults(s, reply));
  EXPECT_EQ(r.id, 2u);
  EXPECT_FALSE(r.inline_reply);
  EXPECT_EQ(r.format, std::nullopt);
  EXPECT_EQ(r.importance, model::Importance::Normal);

  // A draft takes only the shown fields.
  ComposeWindow draft;
  draft.kind = ComposeKind::Draft;
  const ComposeWindow& d = s.compose_by_id.at(compose_defaults(s, draft));
  EXPECT_TRUE(d.show_bcc);
  EXPECT_FALSE(d.request_read_receipt);
  EXPECT_EQ(d.save_sent, SaveSent::Default);
  g_options = nullptr;
}

TEST(ComposeDefaults, EnglishAndBlankFontsLeaveTheDefaults) {
  const std::map<std::string, base::JsonValue, std::less<>> options = {
      {"mail.compose.fontFamily", " \t "},
      {"mail.compose.fontSizePt", 0},
      {"language.authoring", "en-US"},
      {"mail.save.sentCopies", true},
  };
  g_options = &options;
  Session s(testing::sample_data(), {});
  s.hooks.option_lookup = &test_option;
  const ComposeWindow& w = s.compose_by_id.at(compose_defaults(s, ComposeWindow{}));
  EXPECT_EQ(w.body.base.font_family, std::nullopt);
  EXPECT_EQ(w.body.base.size_pt, std::nullopt);
  EXPECT_EQ(w.language, std::nullopt);
  EXPECT_EQ(w.save_sent, SaveSent::Default);
  EXPECT_EQ(w.format, model::BodyFormat::Html);
  g_options = nullptr;
}

}  // namespace
}  // namespace qm::engine
