#include "html/url_filter.h"

#include <gtest/gtest.h>

namespace qm::html {
namespace {

struct FilterCase {
  std::string_view address;
  std::optional<std::string_view> link;   // what filter_link_href gives
  std::optional<std::string_view> image;  // what filter_image_src gives

  friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.address; }
};

class UrlFilterTest : public testing::TestWithParam<FilterCase> {};

std::optional<std::string_view> view(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return std::string_view(*s);
}

TEST_P(UrlFilterTest, Filters) {
  const auto& c = GetParam();
  EXPECT_EQ(view(filter_link_href(c.address)), c.link);
  EXPECT_EQ(view(filter_image_src(c.address)), c.image);
}

constexpr std::nullopt_t kRejected = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlFilterTest,
    testing::Values(FilterCase{" https://x.test/a \n", "https://x.test/a", "https://x.test/a"},
                    FilterCase{"HTTP://X.TEST", "HTTP://X.TEST", "HTTP://X.TEST"},
                    FilterCase{"javascript:x()", kRejected, kRejected},
                    FilterCase{"JavaScript:x()", kRejected, kRejected},
                    FilterCase{"java script:x()", kRejected, kRejected},
                    FilterCase{"java\tscript:x()", kRejected, kRejected},
                    FilterCase{"vbscript:x", kRejected, kRejected},
                    FilterCase{"file:///c:/x", kRejected, kRejected},
                    FilterCase{"about:blank", kRejected, kRejected},
                    FilterCase{"page.html", "page.html", "page.html"},
                    FilterCase{"/path", "/path", "/path"}, FilterCase{"#part", "#part", "#part"},
                    FilterCase{"?q=1", "?q=1", "?q=1"}, FilterCase{":x", ":x", ":x"},
                    FilterCase{"a/b:c", "a/b:c", "a/b:c"},
                    FilterCase{"data:image/gif,x", kRejected, "data:image/gif,x"},
                    FilterCase{"DATA:Image/GIF,x", kRejected, "DATA:Image/GIF,x"},
                    FilterCase{"data:text/html,x", kRejected, kRejected},
                    FilterCase{"data: image/gif,x", kRejected, "data: image/gif,x"},
                    FilterCase{"data:imag", kRejected, kRejected},
                    FilterCase{"cid:part1@x", "cid:part1@x", "cid:part1@x"},
                    FilterCase{"mailto:a@b.test", "mailto:a@b.test", kRejected},
                    FilterCase{"tel:+1", "tel:+1", kRejected},
                    FilterCase{"webcal://x", "webcal://x", kRejected},
                    FilterCase{"1ab+c-.d:x", kRejected, kRejected},
                    FilterCase{"", kRejected, kRejected},
                    FilterCase{" \xc2\xa0 ", kRejected, kRejected}));

TEST(UrlFilterTest, SchemesFarIntoTheAddressDoNotCount) {
  const std::string late = std::string(64, 'a') + ":x";
  EXPECT_EQ(filter_link_href(late), late);
  const std::string in_reach = std::string(63, 'a') + ":x";
  EXPECT_FALSE(filter_link_href(in_reach));
  EXPECT_EQ(url_scheme("  Ht Tp:x"), "http");
  EXPECT_FALSE(url_scheme("http"));
}

}  // namespace
}  // namespace qm::html
