#pragma once

// Record forms for the store's tests: a small stored form of mail items (id, folder,
// subject, read, blob), folders (id, account, name) and the data set (folders, mail,
// next_id). Records built only from those fields read back equal.

#include <string>
#include <string_view>

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "store/json_numbers.h"
#include "store/record_forms.h"

namespace qm::store::testing {

inline bool read_text(base::JsonReader& in, std::string& out) {
  std::string_view text;
  if (in.peek() != '"') return in.fail_next("expected a string");
  if (!in.read_string(text)) return false;
  out = std::string(text);
  return true;
}

inline bool read_flag(base::JsonReader& in, bool& out) {
  const int c = in.peek();
  out = c == 't';
  if (c == 't') return in.read_literal("true");
  if (c == 'f') return in.read_literal("false");
  return in.fail_next("expected a boolean");
}

// Reads an object, handing each key to `field`, which reads the value.
template <class Field>
bool read_object(base::JsonReader& in, Field field) {
  if (in.peek() != '{') return in.fail_next("expected an object");
  if (!in.enter()) return false;
  bool first = true;
  bool more = false;
  std::string_view key;
  while (in.next_key(first, more, key) && more) {
    const std::string name(key);
    if (!in.read_colon() || !field(name)) return false;
  }
  if (in.failed()) return false;
  in.leave();
  return in.end_object();
}

template <class Element>
bool read_array(base::JsonReader& in, Element element) {
  if (in.peek() != '[') return in.fail_next("expected an array");
  if (!in.enter()) return false;
  bool first = true;
  bool more = false;
  while (in.next_element(first, more) && more) {
    if (!element()) return false;
  }
  if (in.failed()) return false;
  in.leave();
  return in.end_array();
}

inline bool test_read_mail_item(base::JsonReader& in, model::MailItem& out) {
  return read_object(in, [&](const std::string& key) {
    if (key == "id") return read_unsigned(in, UINT64_MAX, "u64", out.id);
    if (key == "folder") return read_unsigned(in, UINT64_MAX, "u64", out.folder);
    if (key == "subject") return read_text(in, out.subject);
    if (key == "read") return read_flag(in, out.read);
    if (key == "blob") {
      std::string blob;
      if (!read_text(in, blob)) return false;
      out.blob = std::move(blob);
      return true;
    }
    return in.fail("unknown field `" + key + "`");
  });
}

inline bool test_read_folder(base::JsonReader& in, model::Folder& out) {
  return read_object(in, [&](const std::string& key) {
    if (key == "id") return read_unsigned(in, UINT64_MAX, "u64", out.id);
    if (key == "account") {
      uint64_t account = 0;
      if (!read_unsigned(in, UINT32_MAX, "u32", account)) return false;
      out.account = static_cast<model::AccountId>(account);
      return true;
    }
    if (key == "name") return read_text(in, out.name);
    return in.fail("unknown field `" + key + "`");
  });
}

inline bool test_read_mailbox(base::JsonReader& in, model::Mailbox& out) {
  return read_object(in, [&](const std::string& key) {
    if (key == "folders") {
      return read_array(in, [&] {
        model::Folder folder;
        if (!test_read_folder(in, folder)) return false;
        out.folders.put(folder.id, std::move(folder));
        return true;
      });
    }
    if (key == "mail") {
      return read_array(in, [&] {
        model::MailItem item;
        if (!test_read_mail_item(in, item)) return false;
        out.mail.put(item.id, std::move(item));
        return true;
      });
    }
    if (key == "next_id") return read_unsigned(in, UINT64_MAX, "u64", out.next_id);
    return in.fail("unknown field `" + key + "`");
  });
}

inline std::expected<void, base::JsonWriteError> writer_result(const base::JsonWriter& out) {
  if (out.failed()) return std::unexpected(out.error());
  return {};
}

inline void write_mail_item_fields(base::JsonWriter& out, const model::MailItem& item) {
  out.begin_object();
  out.key("id");
  out.write_uint(item.id);
  out.key("folder");
  out.write_uint(item.folder);
  out.key("subject");
  out.write_string(item.subject);
  out.key("read");
  out.write_bool(item.read);
  if (item.blob) {
    out.key("blob");
    out.write_string(*item.blob);
  }
  out.end_object();
}

inline void write_folder_fields(base::JsonWriter& out, const model::Folder& folder) {
  out.begin_object();
  out.key("id");
  out.write_uint(folder.id);
  out.key("account");
  out.write_uint(folder.account);
  out.key("name");
  out.write_string(folder.name);
  out.end_object();
}

inline std::expected<void, base::JsonWriteError> test_write_mail_item(
    base::JsonWriter& out, const model::MailItem& item) {
  write_mail_item_fields(out, item);
  return writer_result(out);
}

inline std::expected<void, base::JsonWriteError> test_write_folder(base::JsonWriter& out,
                                                                   const model::Folder& folder) {
  write_folder_fields(out, folder);
  return writer_result(out);
}

inline std::expected<void, base::JsonWriteError> test_write_mailbox(
    base::JsonWriter& out, const model::Mailbox& mailbox) {
  out.begin_object();
  out.key("folders");
  out.begin_array();
  for (const model::Folder& folder : mailbox.folders) write_folder_fields(out, folder);
  out.end_array();
  out.key("mail");
  out.begin_array();
  for (const model::MailItem& item : mailbox.mail) write_mail_item_fields(out, item);
  out.end_array();
  out.key("next_id");
  out.write_uint(mailbox.next_id);
  out.end_object();
  return writer_result(out);
}

// A mail item of the fields these forms keep, filed in folder 1.
inline model::MailItem mail_item(model::ItemId id, std::string subject = "subject") {
  model::MailItem item;
  item.id = id;
  item.folder = 1;
  item.subject = std::move(subject);
  return item;
}

inline const RecordForms& test_record_forms() {
  static const RecordForms forms = {test_read_mail_item, test_read_folder,
                                    test_read_mailbox,   test_write_mail_item,
                                    test_write_folder,   test_write_mailbox};
  return forms;
}

}  // namespace qm::store::testing
