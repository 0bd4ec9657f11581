#include "engine/reply_text.h"

#include <gtest/gtest.h>

namespace qm::engine {
namespace {

TEST(ReplyText, TheUserPartEndsWhereTheOriginalOpens) {
  struct Case {
    std::string_view body;
    std::string_view own;
  };
  const Case cases[] = {
      {"Thanks!\n> quoted\nmore", "Thanks!\n"},
      {"  From: someone\nHello", ""},
      {"See below.\n\n-----Original Message-----\nFrom: A", "See below.\n\n"},
      {"Yes.\nOn Monday Ann wrote:   \n> hi", "Yes.\n"},
      {"Yes.\r\nOn Monday Ann wrote:\r\n", "Yes.\r\n"},
      {"Yes.\nOn Monday Ann wrote\nmore", "Yes.\nOn Monday Ann wrote\nmore"},
      {"Once upon a time\nwrote:", "Once upon a time\nwrote:"},
      {"\n\n\u3000\nFrom:x", "\n\n\u3000\n"},
      {"from: lower case\n", "from: lower case\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(find_original_message_start(c.body), c.own);
  }
}

TEST(ReplyText, AttachmentMentionsStartAWord) {
  struct Case {
    std::string_view text;
    bool mentions;
  };
  const Case cases[] = {
      {"See the Attachment", true}, {"attached", true},
      {"ATTACH it", true},          {"(attachments)", true},
      {"file_attached", true},  // an underscore is no letter
      {"reattach", false},          {"unattached", false},
      {"3attach", false},           {"éattach", false},  // a letter of another script
      {"日attach", false},                               // so is an ideograph
      {"attac h", false},           {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mentions_attachment(c.text), c.mentions);
  }
}

}  // namespace
}  // namespace qm::engine
