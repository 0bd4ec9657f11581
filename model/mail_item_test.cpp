#include "model/mail_item.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

using Opt = std::optional<std::string>;

TEST(MailItemBody, PlainTextAndPreviewPreferVisibleTextThenHtml) {
  const struct {
    const char* name;
    Opt text;
    Opt html;
    std::string plain;
    std::string preview;
  } cases[] = {
      {"blank text with html", " \r\n ", "<p>Hi&amp;bye</p>", " Hi&bye ", "Hi&bye"},
      {"blank text alone", " \r\n ", std::nullopt, " \r\n ", ""},
      {"neither", std::nullopt, std::nullopt, "", ""},
      {"text kept untrimmed", "  hello\n world ", "<b>x</b>", "  hello\n world ", "hello world"},
      {"html only", std::nullopt, "a<br>b", "a b", "a b"},
  };
  for (const auto& c : cases) {
    MailItem item;
    item.body.text = c.text;
    item.body.html = c.html;
    EXPECT_EQ(body_plain_text(item), c.plain) << c.name;
    EXPECT_EQ(preview_text(c.text, c.html), c.preview) << c.name;
    EXPECT_EQ(refresh_preview(item).preview, c.preview) << c.name;
  }
}

TEST(MailItemBody, PreviewIsCutAtTwoHundredFiftyFiveCharacters) {
  EXPECT_EQ(preview_text(std::string(300, 'w'), std::nullopt), std::string(255, 'w'));
  EXPECT_EQ(preview_text(std::string(254, 'w') + "    next", std::nullopt), std::string(254, 'w'));
}

TEST(MailItemSize, WholeKilobytesRoundedUpAndAtLeastOne) {
  const struct {
    uint64_t size;
    const char* text;
  } cases[] = {{0, "1 KB"},          {1, "1 KB"},
               {1024, "1 KB"},       {1025, "2 KB"},
               {1048576, "1024 KB"}, {18446744073709551615u, "18014398509481984 KB"}};
  for (const auto& c : cases) {
    MailItem item;
    item.size = c.size;
    EXPECT_EQ(mail_size_text(item), c.text);
  }
}

}  // namespace
}  // namespace qm::model
