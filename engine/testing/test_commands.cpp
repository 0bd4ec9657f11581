#include "engine/testing/test_commands.h"

#include <stdexcept>
#include <string>

#include "base/testing/scratch_folder.h"
#include "engine/command_args.h"
#include "engine/dispatcher.h"
#include "engine/history_checks.h"
#include "engine/journal.h"
#include "engine/session.h"
#include "model/default_data_set.h"
#include "model/folder_changes.h"
#include "store/store.h"

namespace qm::engine::testing {

namespace {

CommandResult missing(std::string_view key) {
  return std::unexpected(bad_params("`" + std::string(key) + "` (number) required"));
}

std::string text_or(const base::JsonValue& args, std::string_view key, std::string_view fallback) {
  return std::string(arg_str(args, key).value_or(fallback));
}

CommandResult new_mail(Session& s, const base::JsonValue& args) {
  const auto folder = arg_u64(args, "folder");
  if (!folder) return missing("folder");
  model::MailItem item;
  item.folder = *folder;
  item.subject = text_or(args, "subject", "hello");
  const model::ItemId id = model::insert_mail_item(s.data, std::move(item));
  return base::JsonObject{{"id", id}};
}

CommandResult mark_read(Session& s, const base::JsonValue& args) {
  const auto id = arg_u64(args, "id");
  if (!id) return missing("id");
  const model::MailItem* item = s.data.mail.find(*id);
  if (item == nullptr) return std::unexpected(bad_params("no such message"));
  model::MailItem changed = *item;
  changed.read = arg_bool(args, "read").value_or(!item->read);
  s.data.mail.put(*id, std::move(changed));
  return json_ok();
}

CommandResult move_mail(Session& s, const base::JsonValue& args) {
  const auto id = arg_u64(args, "id");
  const auto folder = arg_u64(args, "folder");
  if (!id || !folder) return missing(!id ? "id" : "folder");
  const model::MailItem* item = s.data.mail.find(*id);
  if (item == nullptr || !s.data.folders.contains(*folder)) {
    return std::unexpected(bad_params("no such message or folder"));
  }
  model::MailItem moved = *item;
  moved.folder = *folder;
  s.data.mail.put(*id, std::move(moved));
  return json_ok();
}

CommandResult delete_mail(Session& s, const base::JsonValue& args) {
  const auto id = arg_u64(args, "id");
  if (!id) return missing("id");
  s.data.mail.erase(*id);
  return json_ok();
}

CommandResult create_folder(Session& s, const base::JsonValue& args) {
  const auto parent = arg_u64(args, "parent");
  if (!parent) return missing("parent");
  auto id = model::create_folder(s.data, *parent, text_or(args, "name", "New"));
  if (!id) return std::unexpected(command_failed(model::fmt_model_error(id.error())));
  return base::JsonObject{{"id", *id}};
}

CommandResult delete_folder(Session& s, const base::JsonValue& args) {
  const auto folder = arg_u64(args, "folder");
  if (!folder) return missing("folder");
  if (auto done = model::delete_folder(s.data, *folder); !done) {
    return std::unexpected(command_failed(model::fmt_model_error(done.error())));
  }
  return json_ok();
}

CommandResult add_contact(Session& s, const base::JsonValue& args) {
  model::Contact contact;
  contact.id = model::allocate_id(s.data);
  contact.folder = 12;
  contact.first_name = text_or(args, "name", "Ann");
  const model::ItemId id = contact.id;
  s.data.contacts.put(std::move(contact));
  return base::JsonObject{{"id", id}};
}

CommandResult edit_contact(Session& s, const base::JsonValue& args) {
  const auto id = arg_u64(args, "id");
  if (!id) return missing("id");
  const model::Contact* contact = s.data.contacts.find(*id);
  if (contact == nullptr) return std::unexpected(bad_params("no such contact"));
  model::Contact changed = *contact;
  changed.first_name = text_or(args, "name", "Edited");
  s.data.contacts.put(*id, std::move(changed));
  return json_ok();
}

void add_category(Session& s, std::string name) {
  s.data.categories.edit().push_back(
      model::Category{std::move(name), model::CategoryColor::Blue, ""});
}

CommandResult add_category_cmd(Session& s, const base::JsonValue& args) {
  add_category(s, text_or(args, "name", "Blue"));
  return json_ok();
}

CommandResult select(Session& s, const base::JsonValue& args) {
  s.selection.clear();
  if (const base::JsonValue* ids = args.find("ids"); ids && ids->as_array()) {
    for (const base::JsonValue& id : *ids->as_array())
      s.selection.push_back(id.as_u64().value_or(0));
  }
  return json_ok();
}

CommandResult fail_after_change(Session& s, const base::JsonValue&) {
  add_category(s, "Doomed");
  return std::unexpected(command_failed("it went wrong"));
}

// A command without an undo copy journals its own changes.
CommandResult fail_unsaved(Session& s, const base::JsonValue&) {
  const model::Mailbox before = s.data;
  add_category(s, "Kept");
  journal_change(s, before);
  return std::unexpected(command_failed("it went wrong"));
}

CommandResult throw_before_ops(Session& s, const base::JsonValue&) {
  add_category(s, "Doomed");
  throw std::runtime_error("boom");
}

CommandResult throw_after_ops(Session& s, const base::JsonValue&) {
  const model::Mailbox before = s.data;
  add_category(s, "Handed on");
  journal_change(s, before);
  add_category(s, "Doomed");
  throw std::runtime_error("late boom");
}

CommandResult run_nested(Session& s, const base::JsonValue& args) {
  base::JsonArray answers;
  if (const base::JsonValue* list = args.find("commands"); list && list->as_array()) {
    for (const base::JsonValue& entry : *list->as_array()) {
      const base::JsonArray& pair = *entry.as_array();
      CommandResult r = execute_command(s, *pair[0].as_string(), pair[1]);
      answers.emplace_back(r ? *r : base::JsonValue(fmt_command_error(r.error())));
    }
  }
  return answers;
}

CommandResult nested_then_throw(Session& s, const base::JsonValue& args) {
  (void)run_nested(s, args);
  throw std::runtime_error("after the inner commands");
}

CommandResult undo_cmd(Session& s, const base::JsonValue&) {
  std::optional<std::string> label = undo(s);
  return base::JsonObject{{"undone", label ? base::JsonValue(*label) : base::JsonValue()}};
}

CommandResult redo_cmd(Session& s, const base::JsonValue&) {
  std::optional<std::string> label = redo(s);
  return base::JsonObject{{"redone", label ? base::JsonValue(*label) : base::JsonValue()}};
}

CommandSpec spec(std::string_view id, std::string_view label, CommandHandler handler,
                 bool undoable) {
  CommandSpec s;
  s.id = id;
  s.label = label;
  s.location = "Tests";
  s.handler = handler;
  s.undoable = undoable;
  return s;
}

}  // namespace

std::vector<CommandSpec> test_command_table() {
  std::vector<CommandSpec> table = {
      spec("test.newMail", "New Mail", &new_mail, true),
      spec("test.markRead", "Mark Read", &mark_read, true),
      spec("test.moveMail", "Move Mail", &move_mail, true),
      spec("test.deleteMail", "Delete Mail", &delete_mail, true),
      spec("test.createFolder", "Create Folder", &create_folder, true),
      spec("test.deleteFolder", "Delete Folder", &delete_folder, true),
      spec("test.addContact", "Add Contact", &add_contact, true),
      spec("test.editContact", "Edit Contact", &edit_contact, true),
      spec("test.addCategory", "Add Category", &add_category_cmd, true),
      spec("test.select", "Select", &select, false),
      spec("test.failAfterChange", "Fail", &fail_after_change, true),
      spec("test.failUnsaved", "Fail Unsaved", &fail_unsaved, false),
      spec("test.throwBeforeOps", "Throw", &throw_before_ops, true),
      spec("test.throwAfterOps", "Throw Late", &throw_after_ops, true),
      spec("test.throwUnsaved", "Throw Unsaved", &throw_before_ops, false),
      spec("test.nested", "Nested", &run_nested, true),
      spec("test.plainNested", "Plain Nested", &run_nested, false),
      spec("test.plainNestedThenThrow", "Plain Nested Then Throw", &nested_then_throw, false),
      spec(
          "test.badParams", "Bad", [](Session&, const base::JsonValue&) { return missing("x"); },
          true),
      spec("app.undo", "Undo", &undo_cmd, true),
      spec("app.redo", "Redo", &redo_cmd, true),
  };
  CommandSpec unavailable = spec("test.unavailable", "Unavailable", &add_category_cmd, true);
  unavailable.available = [](const Session&) -> std::optional<std::string_view> {
    return "not today";
  };
  CommandSpec throwing = spec("test.throwingCheck", "Throwing Check", &add_category_cmd, true);
  throwing.available = [](const Session&) -> std::optional<std::string_view> {
    throw std::logic_error("check broke");
  };
  table.back().available = &redo_check;
  table[table.size() - 2].available = &undo_check;
  table.push_back(unavailable);
  table.push_back(throwing);
  return table;
}

model::Mailbox sample_data() {
  model::Mailbox data = model::create_default_mailbox("Me");
  (void)model::create_folder(data, 1, "Projects");
  for (int i = 0; i < 4; ++i) {
    model::MailItem item;
    item.folder = 1;
    item.subject = "Message " + std::to_string(i);
    model::insert_mail_item(data, std::move(item));
  }
  for (std::string name : {"Ann", "Bob"}) {
    model::Contact contact;
    contact.id = model::allocate_id(data);
    contact.folder = 12;
    contact.first_name = name;
    data.contacts.put(std::move(contact));
  }
  return data;
}

Session open_profile(const std::filesystem::path& folder, const model::Mailbox& data,
                     store::StoreEnv env) {
  {
    auto store = store::Store::open(folder);
    if (!store) throw std::runtime_error(store::fmt_store_error(store.error()));
    if (auto written = store->checkpoint(data); !written) {
      throw std::runtime_error(store::fmt_store_error(written.error()));
    }
  }
  auto session = Session::open(folder, env, test_command_table());
  if (!session) throw std::runtime_error(fmt_command_error(session.error()));
  return std::move(*session);
}

model::Mailbox reload_profile(const std::filesystem::path& folder) {
  base::testing::ScratchFolder copy;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() == "lock") continue;
    std::filesystem::copy(entry.path(), copy.path() / entry.path().filename(),
                          std::filesystem::copy_options::recursive);
  }
  auto store = store::Store::open(copy.path());
  if (!store) throw std::runtime_error(store::fmt_store_error(store.error()));
  auto data = store->load();
  if (!data) throw std::runtime_error(store::fmt_store_error(data.error()));
  return std::move(*data);
}

model::Mailbox without_counter(model::Mailbox data) {
  data.next_id = 0;
  return data;
}

}  // namespace qm::engine::testing
