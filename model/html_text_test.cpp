#include "model/html_text.h"

#include <gtest/gtest.h>

namespace qm::model {
namespace {

TEST(HtmlToPlainText, TagsCommentsAndRawTextElements) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"plain &amp; simple", "plain & simple"},
      {"one<b>two</b>three", "one two three"},
      {"one <b>two</b> three", "one  two  three"},
      {"one<!-- gone -->two", "onetwo"},
      {"one<br/>two", "one two"},
      {"one <p>two", "one  two"},
      {"cut <here", "cut "},
      {"a<!-- never closed", "a"},
      {"<!DOCTYPE html>x", "x"},
      {"< b>x", "x"},  // a tag whose inside starts with a blank has no name
      {"a<script>var x = '<b>';</SCRIPT >b", "a b"},
      {"a<style type=x>p{}</style>b", "a b"},
      {"a<script>x</scriptx></script>b", "a b"},  // a longer name is passed over
      {"a<script>never closed", "a "},
      {"a<script>x</script", "a "},  // closing tag without ">"
      {"a<script/>b", "a b"},        // self-closing: an ordinary tag
      {"a<TITLE>t</title>b", "a b"},
      {"x</>y", "xy"},  // closing tag without name adds nothing
      {"line1\n  line2", "line1\n  line2"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_to_plain_text(c.html), c.text) << c.html;
}

TEST(HtmlToPlainText, ReadsOnlyTheFirstFourMebibytes) {
  std::string html(kMaxHtmlTextInput - 1, 'a');
  html += "\u00e9tail";  // the é straddles the limit and is cut whole
  const std::string text = html_to_plain_text(html);
  EXPECT_EQ(text.size(), kMaxHtmlTextInput - 1);
}

TEST(DecodeEntities, OnePassWithNumericAndNamedReferences) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"&amp;lt;", "&lt;"},  // decoded once only
      {"&#65;&#x41;&#X41;", "AAA"},
      {"&#+65;&#x+41;", "AA"},
      {"&#0;&#xD800;&#x110000;", "\uFFFD\uFFFD\uFFFD"},
      {"a&nbsp;b", "a b"},  // a plain blank
      {"&AMP;&unknown;&;", "&AMP;&unknown;&;"},
      {"&#;&#x;&#-1;&#+;&#1a;", "&#;&#x;&#-1;&#+;&#1a;"},
      {"&abcdefghijk;", "&abcdefghijk;"},  // name longer than ten bytes
      {"&#000000065;", "A"},               // ten bytes of name
      {"&#0000000065;", "&#0000000065;"},  // eleven
      {"&&amp;", "&&"},
      {"AT&T rocks; &copy;", "AT&T rocks; \u00a9"},
      {"&hellip;&euro;&zwj;&shy;", "\u2026\u20ac\u200d\u00ad"},
      {"trailing &", "trailing &"},
  };
  for (const auto& c : cases) {
    std::string out = "[";
    decode_entities(c.in, out);
    EXPECT_EQ(out, std::string("[") + c.out) << c.in;
  }
}

}  // namespace
}  // namespace qm::model
