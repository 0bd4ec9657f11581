#include "engine/sample/sample_mailbox.h"

#include <fmt/format.h>

#include <utility>
#include <variant>

#include "base/fnv.h"
#include "engine/sample/sample_contents.h"
#include "mime/message_builder.h"
#include "model/conversation.h"
#include "model/default_data_set.h"
#include "model/folder_changes.h"
#include "model/folder_tree.h"
#include "model/mail_from_mime.h"

namespace qm::engine {

namespace {

using sample::SampleMessage;
using sample::SamplePerson;

constexpr std::string_view kSampleName = "Quillmere Sample";
constexpr std::string_view kFillerAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789 \n";

// The sample account and the folders the messages go to.
struct Places {
  model::AccountId account = 1;
  model::FolderId inbox = 0;
  model::FolderId projects = 0;
  model::FolderId receipts = 0;
};

model::AccountId sample_account(model::Mailbox& data) {
  const std::vector<model::Account>& accounts = *data.accounts;
  if (accounts.empty()) return 1;
  size_t chosen = 0;
  for (size_t i = 0; i < accounts.size(); ++i) {
    if (accounts[i].is_default) {
      chosen = i;
      break;
    }
  }
  model::Account& account = data.accounts.edit()[chosen];
  account.address = sample::kUser.address;
  account.sender_name = sample::kUser.name;
  return account.id;
}

model::FolderId role_folder(const model::Mailbox& data, model::AccountId account,
                            model::FolderRole role) {
  return model::folder_by_role(data, account, role).value_or(0);
}

model::FolderId user_folder(model::Mailbox& data, model::FolderId inbox, std::string_view name) {
  auto created = model::create_folder(data, inbox, name);
  return created ? *created : inbox;
}

model::FolderId place_folder(const model::Mailbox& data, const Places& places,
                             const sample::SamplePlace& place) {
  if (const auto* role = std::get_if<model::FolderRole>(&place)) {
    return role_folder(data, places.account, *role);
  }
  return std::get<sample::UserFolder>(place) == sample::UserFolder::Projects ? places.projects
                                                                             : places.receipts;
}

std::string_view domain_of(std::string_view address) {
  const size_t at = address.rfind('@');
  return at == std::string_view::npos ? address : address.substr(at + 1);
}

std::vector<mime::Address> addresses(const std::vector<SamplePerson>& people) {
  std::vector<mime::Address> out;
  for (const SamplePerson& p : people) out.emplace_back(mime::make_mailbox(p.name, p.address));
  return out;
}

std::string joined(const std::vector<std::string_view>& names) {
  std::string out;
  for (std::string_view name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

mime::OutgoingMessage outgoing(const SampleMessage& m, base::DateTime date, std::string message_id,
                               const std::optional<std::string>& parent) {
  mime::OutgoingMessage out;
  out.date = date;
  out.from = mime::make_mailbox(m.from.name, m.from.address);
  out.to = addresses(m.to);
  out.cc = addresses(m.cc);
  out.subject = m.subject;
  out.message_id = std::move(message_id);
  if (parent) {
    out.in_reply_to = {*parent};
    out.references = {*parent};
  }
  if (m.importance) out.importance = std::string(*m.importance);
  out.text = m.body;
  out.html = m.html;
  for (const sample::SampleAttachment& a : m.attachments) {
    out.attachments.push_back(
        mime::OutgoingAttachment{std::string(a.name), std::string(a.content_type),
                                 sample_attachment_content(a.name, a.size), std::nullopt});
  }
  if (!m.categories.empty()) out.extra_headers.push_back({"Keywords", joined(m.categories)});
  if (m.draft) out.extra_headers.push_back({"X-Unsent", "1"});
  return out;
}

// The item a received copy of the raw text would give; a raw text that cannot be read
// back gives an item with the subject alone.
model::MailItem item_from_raw(const std::string& raw, const SampleMessage& m, base::DateTime date,
                              base::DateTime now) {
  auto parsed = mime::parse_raw_message(raw);
  if (!parsed) {
    model::MailItem item;
    item.subject = m.subject;
    item.received = date;
    return item;
  }
  return model::mail_item_from_mime(*parsed, raw, now);
}

// The conversation of a subject: FNV-1a of its conversation key; 0 without a key.
uint64_t subject_conversation(std::string_view subject) {
  const std::string key = model::conversation_key(subject);
  return key.empty() ? 0 : base::fnv1a64(key);
}

model::FlagState sample_flag(const sample::SampleFlag& flag, int64_t today, base::DateTime date) {
  switch (flag.kind) {
    case sample::SampleFlag::Kind::None:
      return model::FlagState::None{};
    case sample::SampleFlag::Kind::Flagged:
      return model::FlagState::Flagged{std::string(flag.label), base::DateTime{today, 0},
                                       base::add_days(base::DateTime{today, 0}, flag.due_days),
                                       std::nullopt};
    case sample::SampleFlag::Kind::Completed:
      return model::FlagState::Complete{base::add_seconds(date, 3600)};
  }
  return model::FlagState::None{};
}

model::ReplyState sample_reply(sample::SampleReply reply, base::DateTime date) {
  switch (reply) {
    case sample::SampleReply::None:
      return model::ReplyState::None{};
    case sample::SampleReply::Replied:
      return model::Replied{base::add_seconds(date, 2820)};
    case sample::SampleReply::Forwarded:
      return model::Forwarded{base::add_seconds(date, 1200)};
  }
  return model::ReplyState::None{};
}

void add_messages(model::Mailbox& data, const Places& places, int64_t today, base::DateTime now) {
  std::vector<std::string> ids;
  const std::vector<SampleMessage> messages = sample::sample_messages();
  for (size_t i = 0; i < messages.size(); ++i) {
    const SampleMessage& m = messages[i];
    const auto index = static_cast<int64_t>(i);
    base::DateTime date = base::add_seconds(base::add_days(base::DateTime{today, 0}, -m.days_ago),
                                            m.hour * 3600 + m.minute * 60);
    if (date.unix > now.unix)
      date = base::add_seconds(base::DateTime{now.unix, 0}, -60 * (index + 1));

    std::string message_id = fmt::format("sample-{:02}.quillmere@{}", i, domain_of(m.from.address));
    std::optional<std::string> parent;
    if (m.answers && *m.answers < ids.size()) parent = ids[*m.answers];
    ids.push_back(message_id);

    const std::string raw = mime::build_message(outgoing(m, date, std::move(message_id), parent));
    model::MailItem item = item_from_raw(raw, m, date, now);
    item.folder = place_folder(data, places, m.place);
    item.received = date;
    const bool sent_items = m.place == sample::SamplePlace(model::FolderRole::SentItems);
    item.read = m.read || sent_items || m.draft;
    item.is_draft = m.draft;
    if (m.draft) item.sent.reset();
    item.focus = m.other ? model::MailFocus::Other : model::MailFocus::Focused;
    item.conversation = subject_conversation(m.subject);
    item.flag = sample_flag(m.flag, today, date);
    item.response = sample_reply(m.reply, date);
    const model::ItemId id = model::allocate_id(data);
    model::replace_mail_item(data, id, std::move(item));
  }
}

template <class Record>
void add_records(model::RecordMap<Record>& map, model::Mailbox& data, model::FolderId folder,
                 std::vector<Record> records) {
  for (Record& record : records) {
    record.id = model::allocate_id(data);
    record.folder = folder;
    map.put(record.id, std::move(record));
  }
}

}  // namespace

model::Mailbox build_sample_mailbox(base::DateTime now) {
  model::Mailbox data = model::create_default_mailbox(kSampleName);
  Places places;
  places.account = sample_account(data);
  places.inbox = role_folder(data, places.account, model::FolderRole::Inbox);
  places.projects = user_folder(data, places.inbox, "Projects");
  places.receipts = user_folder(data, places.inbox, "Receipts");

  const int64_t today = base::add_days(base::DateTime{}, base::local_day_number(now.unix, 0)).unix;
  add_messages(data, places, today, now);

  auto folder = [&](model::FolderRole role) { return role_folder(data, places.account, role); };
  const model::FolderId calendar = folder(model::FolderRole::Calendar);
  add_records(data.appointments, data, calendar, sample::sample_appointments(today));
  const model::FolderId contacts = folder(model::FolderRole::Contacts);
  add_records(data.contacts, data, contacts, sample::sample_contacts());
  const model::FolderId tasks = folder(model::FolderRole::Tasks);
  add_records(data.tasks, data, tasks, sample::sample_tasks(today));
  const model::FolderId notes = folder(model::FolderRole::Notes);
  add_records(data.notes, data, notes, sample::sample_notes(today));
  return data;
}

std::string sample_newsletter_text(std::string_view heading,
                                   const std::vector<SampleNewsItem>& items) {
  std::string out = fmt::format("{}\n\n", heading);
  for (const SampleNewsItem& item : items) {
    out += fmt::format("* {}\n  {}\n\n", item.title, item.text);
  }
  return out;
}

std::string sample_newsletter_html(std::string_view sender, std::string_view heading,
                                   const std::vector<SampleNewsItem>& items) {
  std::string out = fmt::format(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>{0}</title></head>"
      "<body style=\"font-family:Arial,sans-serif;color:#222222\"><table width=\"600\" "
      "cellpadding=\"0\" cellspacing=\"0\" align=\"center\"><tr><td "
      "style=\"background:#1a5fb4;color:#ffffff;padding:16px\"><h1 style=\"margin:0\">{0}</h1>"
      "</td></tr><tr><td style=\"padding:12px 0\"><p>{1}</p></td></tr>",
      sender, heading);
  for (const SampleNewsItem& item : items) {
    out += fmt::format(
        "<tr><td style=\"padding:8px 0;border-bottom:1px solid #dddddd\"><h3 "
        "style=\"margin:0;color:#1a5fb4\">{}</h3><p style=\"margin:4px 0 0 0\">{}</p></td></tr>",
        item.title, item.text);
  }
  out += fmt::format(
      "<tr><td style=\"padding:16px 0;font-size:11px;color:#777777\">You are receiving this "
      "sample newsletter because you subscribed at {0}. <a "
      "href=\"https://{0}/unsubscribe\">Unsubscribe</a></td></tr></table></body></html>",
      sample::kThirdDomain);
  return out;
}

std::string sample_attachment_content(std::string_view name, uint64_t size) {
  std::string out = fmt::format("Quillmere sample attachment: {}\n", name);
  if (out.size() >= size) {
    out.resize(size);
    return out;
  }
  out.reserve(size);
  uint32_t state = 0x12345678;
  while (out.size() < size) {
    state = state * 1103515245u + 12345u;
    out += kFillerAlphabet[(state >> 16) % kFillerAlphabet.size()];
  }
  return out;
}

}  // namespace qm::engine
