#include "search/item_fields.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "mime/mail_date.h"

namespace qm::search {

namespace {

AddressPair pair_of(const mime::Mailbox& mailbox) {
  return AddressPair{mailbox.name.value_or(""), mailbox.addr};
}

std::vector<AddressPair> pairs_of(const std::vector<mime::Mailbox>& list) {
  std::vector<AddressPair> out;
  out.reserve(list.size());
  for (const auto& m : list) out.push_back(pair_of(m));
  return out;
}

// Fields shared by every kind but mail.
ItemFields plain_item(uint64_t id, uint64_t folder, ItemKind kind,
                      const std::vector<std::string>& categories) {
  ItemFields f;
  f.id = id;
  f.folder = folder;
  f.kind = kind;
  f.categories = categories;
  return f;
}

void join_trimmed(std::string& out, std::string_view part) {
  const std::string_view trimmed = base::trim_white_space(part);
  if (trimmed.empty()) return;
  if (!out.empty()) out += ' ';
  out += trimmed;
}

}  // namespace

std::string cut_body(std::string_view text) {
  return std::string(base::truncate_utf8(text, kMaxBodyBytes));
}

std::string address_text(const AddressPair& pair) {
  std::string text;
  text.reserve(pair.name.size() + 1 + pair.address.size());
  text += pair.name;
  text += ' ';
  text += pair.address;
  return text;
}

ItemFields collect_mail_fields(const model::MailItem& item) {
  ItemFields f;
  f.kind = ItemKind::Mail;
  f.id = item.id;
  f.folder = item.folder;
  if (item.sent) f.sent = item.sent->unix;
  if (item.raw) f.expires = message_expiry(*item.raw);
  f.subject = item.subject;
  if (item.from) f.from.push_back(pair_of(*item.from));
  if (item.sender &&
      (!item.from || !base::equals_ignore_ascii_case(item.sender->addr, item.from->addr))) {
    f.from.push_back(pair_of(*item.sender));
  }
  f.to = pairs_of(item.to);
  f.cc = pairs_of(item.cc);
  f.body = cut_body(model::body_plain_text(item));
  for (const auto& a : item.attachments) {
    if (!a.filename.empty()) f.attachments.push_back(a.filename);
    if (!a.is_inline) f.has_attachments = true;
  }
  f.categories = item.categories;
  f.date = item.received.unix;
  f.size = item.size;
  f.read = item.read;
  f.flagged = std::holds_alternative<model::FlagState::Flagged>(item.flag);
  f.importance = static_cast<uint8_t>(item.importance);
  return f;
}

ItemFields collect_appointment_fields(const model::Appointment& a) {
  ItemFields f = plain_item(a.id, a.folder, ItemKind::Appointment, a.categories);
  f.subject = a.subject;
  if (!base::trim_white_space(a.location).empty()) {
    f.subject += ' ';
    f.subject += a.location;
  }
  if (a.organizer) f.from.push_back(pair_of(*a.organizer));
  for (const auto& attendee : a.attendees) f.to.push_back(pair_of(attendee.mailbox));
  f.body = cut_body(a.body);
  f.date = a.start.unix;
  return f;
}

ItemFields collect_contact_fields(const model::Contact& c) {
  ItemFields f = plain_item(c.id, c.folder, ItemKind::Contact, c.categories);
  for (const std::string* part : {&c.title, &c.first_name, &c.middle_name, &c.last_name, &c.suffix,
                                  &c.company, &c.job_title}) {
    join_trimmed(f.subject, *part);
  }
  for (const auto& email : c.emails) f.to.push_back({"", email});
  std::string lines;
  for (const std::string* value :
       {&c.file_as, &c.department, &c.web_page, &c.im_address, &c.notes}) {
    if (base::trim_white_space(*value).empty()) continue;
    lines += *value;
    lines += '\n';
  }
  for (const auto& phone : c.phones) {
    lines += phone.second;
    lines += '\n';
  }
  f.body = cut_body(lines);
  return f;
}

ItemFields collect_task_fields(const model::Task& t) {
  ItemFields f = plain_item(t.id, t.folder, ItemKind::Task, t.categories);
  f.subject = t.subject;
  f.body = cut_body(t.body);
  if (t.due) {
    f.date = t.due->unix;
  } else if (t.start) {
    f.date = t.start->unix;
  }
  return f;
}

ItemFields collect_note_fields(const model::Note& n) {
  ItemFields f = plain_item(n.id, n.folder, ItemKind::Note, n.categories);
  std::string_view first = n.text;
  if (const size_t lf = first.find('\n'); lf != std::string_view::npos) {
    first = first.substr(0, lf);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  }
  f.subject = std::string(first);
  f.body = cut_body(n.text);
  f.date = n.modified.unix;
  return f;
}

std::optional<int64_t> message_expiry(std::string_view raw) {
  const std::string head = base::to_valid_utf8(raw.substr(0, kExpiryScanBytes));
  std::optional<std::string> collecting;
  std::optional<std::string> kept;
  auto finish = [&] {
    if (collecting && !kept) kept = std::move(collecting);
    collecting.reset();
  };
  std::string_view rest = head;
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (base::trim_white_space(line).empty()) break;
    if (line.front() == ' ' || line.front() == '\t') {
      if (collecting) {
        *collecting += ' ';
        *collecting += line;
      }
      continue;
    }
    finish();
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = base::trim_white_space(line.substr(0, colon));
    if (base::equals_ignore_ascii_case(name, "expires") ||
        base::equals_ignore_ascii_case(name, "expiry-date")) {
      collecting = std::string(line.substr(colon + 1));
    }
  }
  finish();
  if (!kept) return std::nullopt;
  const auto date = mime::parse_mail_date(base::trim_white_space(*kept));
  if (!date) return std::nullopt;
  return date->unix;
}

std::vector<std::string> field_texts(const ItemFields& fields, uint8_t bit) {
  auto addresses = [](const std::vector<AddressPair>& list) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const auto& p : list) texts.push_back(address_text(p));
    return texts;
  };
  switch (bit) {
    case kFieldSubject:
      return {fields.subject};
    case kFieldFrom:
      return addresses(fields.from);
    case kFieldTo:
      return addresses(fields.to);
    case kFieldCc:
      return addresses(fields.cc);
    case kFieldBody:
      return {fields.body};
    case kFieldAttachments:
      return fields.attachments;
    default:
      return {};
  }
}

}  // namespace qm::search
