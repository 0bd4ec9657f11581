#include <gtest/gtest.h>

#include "model/appointment.h"
#include "model/category.h"
#include "model/contact.h"
#include "model/custom_dictionary.h"
#include "model/junk_settings.h"
#include "model/mail_item.h"
#include "model/note.h"
#include "model/quick_step.h"
#include "model/recent_recipients.h"
#include "model/rule.h"
#include "model/signature.h"
#include "model/task.h"
#include "model/view_settings.h"

namespace qm::model {
namespace {

TEST(Records, NewMailItemHasTheDocumentedDefaults) {
  const MailItem m;
  EXPECT_EQ(m.id, 0u);
  EXPECT_EQ(m.folder, 0u);
  EXPECT_EQ(m.size, 0u);
  EXPECT_FALSE(m.read || m.is_draft || m.ignored);
  EXPECT_EQ(m.importance, Importance::Normal);
  EXPECT_EQ(m.sensitivity, Sensitivity::Normal);
  EXPECT_TRUE(std::holds_alternative<FlagState::None>(m.flag));
  EXPECT_TRUE(std::holds_alternative<ReplyState::None>(m.response));
  EXPECT_EQ(m.focus, MailFocus::Focused);
  EXPECT_FALSE(m.message_id || m.from || m.sent || m.conversation || m.remote_id || m.blob ||
               m.raw);
}

TEST(Records, FolderWithoutStoredViewUsesFirstVariantOfEveryEnumeration) {
  const ViewSettings v;
  EXPECT_EQ(v.layout, ViewLayout::Compact);
  EXPECT_EQ(v.arrange_by, ArrangeBy::Date);
  EXPECT_EQ(v.order, SortOrder::Descending);
  EXPECT_TRUE(v.show_in_groups);
  EXPECT_FALSE(v.conversations);
  EXPECT_EQ(v.preview_lines, 1);
  EXPECT_EQ(v.filter, ListFilter::All);
  EXPECT_TRUE(v.focused_inbox);
  EXPECT_FALSE(v.tighter_spacing);
  EXPECT_EQ(v.reading_pane, ReadingPanePos::Right);
  const ConversationSettings c;
  EXPECT_TRUE(c.from_other_folders && c.senders_above_subject);
  EXPECT_FALSE(c.always_expand || c.classic_indent);
}

TEST(Records, NewJunkSettingsHaveTheDocumentedDefaults) {
  const JunkSettings j;
  EXPECT_EQ(j.level, JunkLevel::Low);
  EXPECT_FALSE(j.delete_suspected);
  EXPECT_TRUE(j.disable_links && j.warn_suspicious_domains && j.trust_contacts);
  EXPECT_FALSE(j.add_recipients_to_safe);
  for (size_t k = 0; k < kJunkListKindCount; ++k)
    EXPECT_TRUE(junk_list(j, static_cast<JunkListKind>(k)).empty());
}

TEST(Records, RuleConditionsCompareByVariantAndData) {
  const RuleCondition a = cond::From{{"a@x"}};
  EXPECT_EQ(a, RuleCondition(cond::From{{"a@x"}}));
  EXPECT_NE(a, RuleCondition(cond::SentTo{{"a@x"}}));
  EXPECT_NE(RuleCondition(cond::SizeBetween{1, 2}), RuleCondition(cond::SizeBetween{2, 1}));
  EXPECT_EQ(RuleCondition(cond::AfterSending{}), RuleCondition(cond::AfterSending{}));
}

}  // namespace
}  // namespace qm::model
