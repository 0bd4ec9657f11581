#include "render/print/print_text.h"

#include <gtest/gtest.h>

#include "render/testing/shared_catalog.h"

#include <cmath>

namespace qm::render {
namespace {

const FontCatalog& fonts() {
  return testing::shared_catalog();
}

const PrintTextStyle kStyle{12, print_color(0, 0, 0), 3};

float width(const std::string& s) {
  return text_width(fonts(), kStyle.face, s, kStyle.size);
}

TEST(PrintTextTest, SanitizesControlCharacters) {
  EXPECT_EQ(sanitize_text("a\tb\x01"
                          "c\xc2\x85"
                          "d",
                          100),
            "a b c d");
  EXPECT_EQ(sanitize_text("\xc3\xa9t\xc3\xa9", 2), "\xc3\xa9t");
}

TEST(PrintTextTest, FitsOneLineWithAnEllipsis) {
  EXPECT_EQ(fit_text(fonts(), kStyle, "", 100), "");
  EXPECT_EQ(fit_text(fonts(), kStyle, "fits\x01", 100), "fits ");
  EXPECT_EQ(fit_text(fonts(), kStyle, "anything", 0), "");
  EXPECT_EQ(fit_text(fonts(), kStyle, "anything", std::nanf("")), "");
  EXPECT_EQ(fit_text(fonts(), kStyle, "anything", 1), "\xe2\x80\xa6");
  // Cut right after a space: no space before the ellipsis.
  const std::string sentence = "Words and more words";
  const float w = width("Words \xe2\x80\xa6") + 0.1f;
  EXPECT_EQ(fit_text(fonts(), kStyle, sentence, w), "Words\xe2\x80\xa6");
  EXPECT_LE(width(fit_text(fonts(), kStyle, sentence, 50)), 50);
}

TEST(PrintTextTest, WrapsWordsAndLines) {
  const auto wrap = [](const std::string& s, float w, size_t max) {
    return wrap_text(fonts(), kStyle, s, w, max);
  };
  EXPECT_EQ(wrap("one\ntwo", 500, 10), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(wrap("one\n\n\n", 500, 10), (std::vector<std::string>{"one"}));
  EXPECT_EQ(wrap("\n\n", 500, 10), (std::vector<std::string>{""}));
  EXPECT_EQ(wrap("a\tb\x01"
                 "c",
                 500, 10),
            (std::vector<std::string>{"a b c"}));
  EXPECT_TRUE(wrap("x", 0, 10).empty());
  EXPECT_TRUE(wrap("x", 100, 0).empty());

  const std::string word(30, 'm');
  const auto broken = wrap(word, width(word) / 3 + 0.5f, 10);
  EXPECT_GE(broken.size(), 3u);
  EXPECT_LE(broken.size(), 4u);
  for (const std::string& line : broken) EXPECT_LE(width(line), width(word) / 3 + 0.5f);

  const float narrow = width("alpha beta");
  const auto cut = wrap("alpha beta gamma delta epsilon zeta", narrow, 2);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(cut[1].ends_with("\xe2\x80\xa6")) << cut[1];
  EXPECT_EQ(wrap("alpha beta\ngamma\n", narrow, 2),
            (std::vector<std::string>{"alpha beta", "gamma"}));

  std::string long_text(4096, 'a');
  long_text = "a " + long_text.substr(2) + " tail";
  const auto capped = wrap(long_text, 1e9f, 10);
  ASSERT_EQ(capped.size(), 1u);
  EXPECT_EQ(capped[0].find("tail"), std::string::npos);
  EXPECT_FALSE(capped[0].ends_with("\xe2\x80\xa6"));
}

TEST(PrintTextTest, OrdersTheEventsOfADay) {
  const int64_t d = 100;
  const DayEventTimes all_day{d, d + 1, 0, 0, true};
  const DayEventTimes midnight{d, d, 0, 30, false};
  const DayEventTimes overnight{d - 1, d, 22 * 60, 60, false};
  const DayEventTimes to_tomorrow{d - 1, d + 1, 600, 0, false};
  const DayEventTimes beyond{d - 1, d + 2, 600, 600, false};
  const DayEventTimes into_tomorrow{d - 1, d + 1, 600, 600, false};
  EXPECT_TRUE(order_day_events(d, all_day, midnight));
  EXPECT_FALSE(order_day_events(d, midnight, all_day));
  EXPECT_FALSE(covers_whole_day(d, overnight));
  EXPECT_EQ(start_minute_in_day(d, overnight), 0u);
  EXPECT_TRUE(covers_whole_day(d, to_tomorrow));
  EXPECT_TRUE(covers_whole_day(d, beyond));
  EXPECT_FALSE(covers_whole_day(d, into_tomorrow));
  EXPECT_EQ(start_minute_in_day(d, into_tomorrow), 0u);
  EXPECT_FALSE(order_day_events(d, overnight, midnight));  // equal minutes keep their order
}

}  // namespace
}  // namespace qm::render
