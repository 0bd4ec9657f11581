#include "engine/pim_items.h"

#include <gtest/gtest.h>

#include "base/json_value_reader.h"
#include "base/json_value_writer.h"
#include "engine/pim_changes.h"
#include "engine/session.h"
#include "engine/testing/state_samples.h"
#include "engine/testing/test_commands.h"
#include "model/account_setup.h"
#include "model/default_data_set.h"
#include "model/folder_changes.h"

namespace qm::engine {
namespace {

using testing::parse_json;

using testing::outcome;

// Account 1: Deleted Items 4, Calendar 11, Contacts 12, Notes 13, Tasks 14. Account 2
// (no Deleted Items): its Notes 18 and Tasks 19. Items: appointment 20 in 11 (uid
// " Abc "), contacts 21 and 22 in 12, task 23 in 14, note 24 in 18, task 25 in 19.
struct Pim {
  model::Mailbox data = model::create_default_mailbox("Me");
  Pim() {
    model::Account other;
    other.display_name = "Other";
    const model::AccountId second = model::add_account(data, other);
    for (model::FolderRole role : {model::FolderRole::Inbox, model::FolderRole::Drafts,
                                   model::FolderRole::Notes, model::FolderRole::Tasks}) {
      model::Folder f;
      f.id = model::allocate_id(data);
      f.account = second;
      f.role = role;
      f.kind = model::folder_role_kind(role);
      f.name = std::string(model::folder_role_display_name(role));
      data.folders.put(f);
    }
    model::Appointment a;
    a.id = model::allocate_id(data);
    a.folder = 11;
    a.uid = " Abc ";
    a.recurrence_id = base::DateTime{5, 0};
    data.appointments.put(a);
    for (std::string name : {"Ann", "Bob"}) {
      model::Contact c;
      c.id = model::allocate_id(data);
      c.folder = 12;
      c.first_name = name;
      data.contacts.put(c);
    }
    put_task(14);
    model::Note n;
    n.id = model::allocate_id(data);
    n.folder = 18;
    data.notes.put(n);
    put_task(19);
  }
  void put_task(model::FolderId folder) {
    model::Task t;
    t.id = model::allocate_id(data);
    t.folder = folder;
    t.from_mail = 3;
    t.uid = "task-uid";
    data.tasks.put(t);
  }
};

TEST(PimItems, KindsIdsAndFolders) {
  Session s(Pim().data, {});
  EXPECT_EQ(pim_kind_of(s.data, 20), PimKind::Appointment);
  EXPECT_EQ(pim_kind_of(s.data, 24), PimKind::Note);
  EXPECT_EQ(pim_kind_of(s.data, 1), std::nullopt);
  EXPECT_EQ(find_pim_item(s.data, 25), 19u);

  EXPECT_EQ(ids_of_kind(s, parse_json(R"({"id": 23})"), PimKind::Note),
            std::vector<model::ItemId>{});
  EXPECT_EQ(
      fmt_command_error(require_ids_of_kind(s, parse_json(R"({"id": 23})"), PimKind::Note).error()),
      "bad parameters: no note selected (pass `id` or `ids`)");
  EXPECT_EQ(ids_of_kind(s, parse_json(R"({"ids": [21, 21, 22, 23]})"), PimKind::Contact),
            (std::vector<model::ItemId>{21, 22}));
  s.selection = {22, 21};
  EXPECT_TRUE(ids_of_kind(s, parse_json(R"({"ids": []})"), PimKind::Contact).empty());
  EXPECT_EQ(ids_of_kind(s, parse_json(R"({"id": "21"})"), PimKind::Contact),
            (std::vector<model::ItemId>{22, 21}));

  EXPECT_TRUE(appointment_has_uid(s.data, *s.data.appointments.find(20), "abc"));
  model::Appointment misfiled = *s.data.appointments.find(20);
  misfiled.folder = 12;
  EXPECT_FALSE(appointment_has_uid(s.data, misfiled, "abc"));
}

TEST(PimItems, DefaultFoldersAndTheFolderArgument) {
  model::Mailbox data = Pim().data;
  Session s(data, {});
  s.current_folder = 16;  // account 2's Inbox: its own Tasks folder first
  EXPECT_EQ(default_folder_of_kind(s, PimKind::Task), 19u);
  EXPECT_EQ(default_folder_of_kind(s, PimKind::Contact), 12u);  // account 2 has none
  data.folders.erase(12);
  model::Folder plain;
  plain.id = 40;
  plain.kind = model::FolderKind::Contacts;
  data.folders.put(plain);
  Session no_role(data, {});
  EXPECT_EQ(default_folder_of_kind(no_role, PimKind::Contact), 40u);

  struct Case {
    std::string_view args;
    std::string result;
  };
  s.current_folder = 13;
  const Case cases[] = {
      {R"({"folder": 14})", "14"},
      {R"({"folder": 12})", "bad parameters: folder 12 does not hold task items"},
      {R"({"folder": 99})", "bad parameters: folder 99 does not hold task items"},
      {R"({"folder": "Tasks"})", "14"},  // a name is not read: the default folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto folder = folder_arg_of_kind(s, parse_json(c.args), PimKind::Task);
    EXPECT_EQ(folder ? std::to_string(*folder) : fmt_command_error(folder.error()), c.result);
  }
  s.current_folder = 18;  // a notes folder is current
  EXPECT_EQ(*folder_arg_of_kind(s, parse_json("{}"), PimKind::Note), 18u);
  Session bare(model::Mailbox{}, {});
  EXPECT_EQ(fmt_command_error(folder_arg_of_kind(bare, parse_json("{}"), PimKind::Note).error()),
            "there is no folder for note items");
}

TEST(PimChanges, DeleteMovesToDeletedItemsThenRemoves) {
  Session s(Pim().data, {});
  EXPECT_EQ(outcome(delete_items_of_kind(s, parse_json(R"({"ids": [23, 99]})"), PimKind::Task)),
            R"({"deleted":[23]})");
  EXPECT_EQ(s.data.tasks.find(23)->folder, 4u);
  EXPECT_EQ(outcome(delete_items_of_kind(s, parse_json(R"({"id": 23})"), PimKind::Task)),
            R"({"deleted":[23]})");
  EXPECT_FALSE(s.data.tasks.contains(23));
  // Account 2 has no Deleted Items: gone at once.
  EXPECT_EQ(delete_pim_items(s, {24}), std::vector<model::ItemId>{24});
  EXPECT_FALSE(s.data.notes.contains(24));
}

TEST(PimChanges, CopyAndMove) {
  Session s(Pim().data, {});
  s.clock = base::DateTime{1700000000, 0};
  EXPECT_EQ(outcome(copy_items_to_folder(s, parse_json(R"({"folder": "11", "ids": []})"),
                                         PimKind::Appointment)),
            "bad parameters: `folder` (number) required");
  EXPECT_EQ(
      outcome(copy_items_to_folder(s, parse_json(R"({"folder": 11, "ids": [20]})"), PimKind::Note)),
      "bad parameters: no note selected (pass `id` or `ids`)");
  EXPECT_EQ(
      outcome(copy_items_to_folder(s, parse_json(R"({"folder": 11, "ids": [24]})"), PimKind::Note)),
      "bad parameters: folder 11 cannot hold note items");

  const model::ItemId next = s.data.next_id + 1;
  EXPECT_EQ(outcome(copy_items_to_folder(s, parse_json(R"({"folder": 11, "ids": [20]})"),
                                         PimKind::Appointment)),
            "{\"copies\":[" + std::to_string(next) + "]}");
  const model::Appointment& copy = *s.data.appointments.find(next);
  EXPECT_EQ(copy.folder, 11u);
  EXPECT_EQ(copy.recurrence_id, std::nullopt);
  EXPECT_TRUE(copy.uid.starts_with("quillmere-" + std::to_string(next) + "-1700000000-"));

  ASSERT_TRUE(copy_items_to_folder(s, parse_json(R"({"folder": 19, "id": 23})"), PimKind::Task));
  const model::Task& task_copy = *s.data.tasks.find(s.data.next_id);
  EXPECT_EQ(task_copy.from_mail, std::nullopt);
  EXPECT_EQ(task_copy.uid, "task-uid");

  ASSERT_TRUE(copy_items_to_folder(s, parse_json(R"({"folder": 12, "id": 21})"), PimKind::Contact));
  model::Contact contact_copy = *s.data.contacts.find(s.data.next_id);
  contact_copy.id = 21;
  EXPECT_EQ(contact_copy, *s.data.contacts.find(21));

  EXPECT_EQ(outcome(move_items_to_folder(s, parse_json(R"({"folder": 19, "ids": [23, 25]})"),
                                         PimKind::Task)),
            R"({"moved":[23]})");
  EXPECT_EQ(s.data.tasks.find(23)->folder, 19u);
}

TEST(PimChanges, CategorizeAddsRemovesAndClears) {
  model::Mailbox data = Pim().data;
  model::Contact bob = *data.contacts.find(22);
  bob.categories = {" red CATEGORY "};
  data.contacts.put(bob);
  Session s(data, {});

  EXPECT_EQ(outcome(categorize_items(s, parse_json(R"({"ids": [21, 22], "name": "Red category"})"),
                                     PimKind::Contact)),
            R"({"category":"Red category","ids":[21,22],"on":true})");
  EXPECT_EQ(s.data.contacts.find(21)->categories, std::vector<std::string>{"Red category"});
  EXPECT_EQ(s.data.contacts.find(22)->categories, std::vector<std::string>{" red CATEGORY "});

  EXPECT_EQ(outcome(categorize_items(s, parse_json(R"({"ids": [21, 22], "name": " red category"})"),
                                     PimKind::Contact)),
            R"({"category":"Red category","ids":[21,22],"on":false})");
  EXPECT_TRUE(s.data.contacts.find(22)->categories.empty());

  // Without a name: the quick-click category, the first one here.
  EXPECT_EQ(outcome(categorize_items(s, parse_json(R"({"id": 21, "on": true})"), PimKind::Contact)),
            R"({"category":"Red category","ids":[21],"on":true})");
  EXPECT_EQ(outcome(categorize_items(s, parse_json(R"({"ids": [21, 22], "clear": true})"),
                                     PimKind::Contact)),
            R"({"cleared":true,"ids":[21,22]})");
  EXPECT_EQ(
      outcome(categorize_items(s, parse_json(R"({"id": 21, "name": "Teal"})"), PimKind::Contact)),
      "bad parameters: no category named \"Teal\"");
  s.data.categories = {};
  EXPECT_EQ(outcome(categorize_items(s, parse_json(R"({"id": 21})"), PimKind::Contact)),
            "bad parameters: `name` required (there are no categories)");
}

}  // namespace
}  // namespace qm::engine
