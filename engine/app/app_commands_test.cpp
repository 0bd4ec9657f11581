#include "engine/app/app_commands.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/dispatcher.h"
#include "engine/session.h"
#include "engine/testing/sample_session.h"
#include "engine/testing/state_samples.h"

namespace qm::engine {
namespace {

using testing::folder_named;
using testing::run;
using testing::sample_mail_id;

TEST(AppRibbon, ModesChangeStyleAndDisplayApart) {
  Session s = testing::sample_session();
  struct Case {
    std::string_view args;
    std::string_view expected;
  };
  const Case cases[] = {
      {R"({"mode": "classic"})", R"({"display":"always","style":"classic"})"},
      {R"({"mode": "autoHide"})", R"({"display":"autoHide","style":"classic"})"},
      {R"({"mode": "tabsOnly"})", R"({"display":"tabsOnly","style":"classic"})"},
      {R"({"mode": "simplified"})", R"({"display":"tabsOnly","style":"simplified"})"},
      {R"({"mode": "fullScreen"})", R"({"display":"autoHide","style":"simplified"})"},
      {R"({"mode": "always"})", R"({"display":"always","style":"simplified"})"},
      {R"({"mode": "Classic"})",
       "bad parameters: unknown ribbon mode `Classic` (classic, simplified, tabsOnly, autoHide, "
       "always)"},
      {R"({"mode": "abcdefghijklmnopqrstuvwxyzäbcdefghijklmnopqrstuvwxyz"})",
       "bad parameters: unknown ribbon mode `abcdefghijklmnopqrstuvwxyzäbcdefghijklmn` (classic, "
       "simplified, tabsOnly, autoHide, always)"},
      {R"({"mode": 3})", "bad parameters: `mode` must be a string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(s, "app.toggleRibbonMode", c.args), c.expected);
  }
  EXPECT_EQ(run(s, "app.toggleRibbonMode", R"({"mode": null})"),
            R"({"dialog":"ribbonDisplayOptions"})");
  EXPECT_EQ(std::get<ui::Dialog>(s.requests.back()),
            (ui::Dialog{"ribbonDisplayOptions",
                        base::JsonObject{{"display", "always"}, {"style", "simplified"}}}));
  EXPECT_TRUE(s.history->undo_steps.empty());
}

TEST(AppQuickAccess, AddRemoveAndTheirChecks) {
  Session s = testing::sample_session();
  struct Case {
    std::string_view args;
    std::string_view expected;
  };
  const Case cases[] = {
      {R"({"add": "app.undo"})",
       R"({"added":false,"items":["sendReceive.all","app.undo"],"removed":false})"},
      {R"({"add": "help.about"})",
       R"({"added":true,"items":["sendReceive.all","app.undo","help.about"],"removed":false})"},
      {R"({"remove": "nav.mail"})",
       R"({"added":false,"items":["sendReceive.all","app.undo","help.about"],"removed":false})"},
      // Removal first, so naming one id in both moves it to the end.
      {R"({"add": "app.undo", "remove": "app.undo"})",
       R"({"added":true,"items":["sendReceive.all","help.about","app.undo"],"removed":true})"},
      {R"({"add": "no.such", "remove": "app.undo"})", "bad parameters: unknown command `no.such`"},
      {R"({"add": 7})", "bad parameters: `add` must be a command id string"},
      {R"({"add": "help.about", "remove": false})",
       "bad parameters: `remove` must be a command id string"},
      {R"({"add": null, "remove": "sendReceive.all"})",
       R"({"added":false,"items":["help.about","app.undo"],"removed":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(s, "app.quickAccess", c.args), c.expected);
  }
  EXPECT_EQ(run(s, "app.quickAccess"),
            R"({"dialog":"quickAccess","items":["help.about","app.undo"]})");
  EXPECT_EQ(std::get<ui::Dialog>(s.requests.back()).payload,
            (base::JsonObject{{"items", base::JsonArray{"help.about", "app.undo"}}}));
}

TEST(AppCopyPaste, CopiesTextOrExistingMessagesAndPastesCopies) {
  Session s = testing::sample_session();
  const model::ItemId a = sample_mail_id(s.data, 0);
  const model::ItemId b = sample_mail_id(s.data, 3);
  struct Case {
    std::string args;
    std::string expected;
  };
  const Case cases[] = {
      {R"({"text": ""})", R"({"copied_text":0})"},
      {R"({"text": "Grüße"})", R"({"copied_text":5})"},
      {R"({"text": 5})", "bad parameters: `text` must be a string"},
      {R"({"group": 5})", "bad parameters: `group` must be a group label"},
      {R"({"group": "No such group"})", "not available: nothing selected to copy"},
      {R"({"ids": [999]})", "not available: nothing selected to copy"},
      {fmt::format(R"({{"text": null, "ids": [{0}, {0}, 999, {1}]}})", a, b),
       fmt::format(R"({{"copied":2,"ids":[{},{}]}})", a, b)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(s, "app.copy", c.args), c.expected);
  }
  EXPECT_EQ(s.copy_text, "Grüße");
  EXPECT_EQ(s.clipboard, (std::vector<model::ItemId>{a, b}));

  // The current selection, and the members of a group of the view.
  s.selection = {b};
  EXPECT_EQ(run(s, "app.copy", R"({"ids": "all"})"),
            fmt::format(R"({{"copied":1,"ids":[{}]}})", b));
  // The Inbox is arranged by date: today's three messages form the group "Today".
  const base::JsonValue today =
      *execute_command(s, "app.copy", testing::parse_json(R"({"group": "Today"})"));
  EXPECT_EQ(*today.find("copied"), base::JsonValue(3));
  EXPECT_EQ(std::set<model::ItemId>(s.clipboard.begin(), s.clipboard.end()),
            (std::set<model::ItemId>{b, sample_mail_id(s.data, 4), sample_mail_id(s.data, 5)}));

  run(s, "app.copy", fmt::format(R"({{"ids": [{}, {}]}})", a, b));
  const model::FolderId projects = folder_named(s.data, "Projects");
  const model::MailItem original = *s.data.mail.find(a);
  const std::string pasted = run(s, "app.paste", fmt::format(R"({{"folder": {}}})", projects));
  const model::ItemId next = s.data.next_id;
  EXPECT_EQ(pasted,
            fmt::format(R"({{"folder":{},"ids":[{},{}],"pasted":2}})", projects, next - 1, next));
  model::MailItem copy = *s.data.mail.find(next - 1);
  EXPECT_EQ(copy.folder, projects);
  copy.id = original.id;
  copy.folder = original.folder;
  EXPECT_EQ(copy, original);
  EXPECT_EQ(run(s, "app.undo"), R"({"undone":"Paste"})");
  EXPECT_FALSE(s.data.mail.contains(next));

  // A folder given as text or a negative number means the current folder.
  s.current_folder = 1;
  EXPECT_TRUE(run(s, "app.paste", R"({"folder": "Projects"})").starts_with(R"({"folder":1,)"));
  EXPECT_EQ(run(s, "app.paste", R"({"folder": 999})"), "bad parameters: no folder with id 999");
  EXPECT_EQ(run(s, "app.paste", R"({"folder": 11})"),
            "messages cannot be pasted into \"Calendar\"");
  s.data.mail.erase(a);
  s.data.mail.erase(b);
  EXPECT_EQ(run(s, "app.paste"), "not available: nothing to paste");
}

TEST(AppWindow, MinimizeMaximizeUndoRedo) {
  Session s = testing::sample_session();
  EXPECT_EQ(run(s, "app.undo"), "not available: nothing to undo");
  EXPECT_EQ(run(s, "app.redo"), "not available: nothing to redo");
  EXPECT_EQ(run(s, "app.paste"), "not available: nothing to paste");
  EXPECT_EQ(run(s, "app.minimize"), R"({"minimized":true})");
  EXPECT_TRUE(s.view.maximized);
  EXPECT_EQ(run(s, "app.toggleMaximize"), R"({"maximized":false})");
  EXPECT_FALSE(s.view.minimized);
  EXPECT_EQ(run(s, "app.toggleMaximize"), R"({"maximized":true})");

  run(s, "test.addCategory", R"({"name": "Added"})");
  EXPECT_EQ(run(s, "app.undo"), R"({"undone":"Add Category"})");
  EXPECT_EQ(run(s, "app.redo"), R"({"redone":"Add Category"})");
  EXPECT_EQ(s.data.categories->back().name, "Added");
}

}  // namespace
}  // namespace qm::engine
