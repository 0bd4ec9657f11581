#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/appointment.h"
#include "model/contact.h"
#include "model/mail_item.h"
#include "model/note.h"
#include "model/task.h"

// The searchable content of one item of any kind, as the index and the one-item matcher
// read it, and the collectors that reduce each record of the data set to it.
namespace qm::search {

// The same numbers in the index, the query language and search scopes.
enum class ItemKind : uint8_t { Mail = 0, Appointment = 1, Contact = 2, Task = 3, Note = 4 };

// The six text fields in their fixed order, each named by one bit.
inline constexpr uint8_t kFieldSubject = 1;
inline constexpr uint8_t kFieldFrom = 2;
inline constexpr uint8_t kFieldTo = 4;
inline constexpr uint8_t kFieldCc = 8;
inline constexpr uint8_t kFieldBody = 16;
inline constexpr uint8_t kFieldAttachments = 32;
inline constexpr int kFieldCount = 6;

// A body longer than this is cut at a character boundary at or below it.
inline constexpr size_t kMaxBodyBytes = 262144;
// The expiry header is looked for only in this many leading bytes of a raw message.
inline constexpr size_t kExpiryScanBytes = 65536;

struct AddressPair {
  std::string name;  // empty when the address has no display name
  std::string address;

  friend bool operator==(const AddressPair&, const AddressPair&) = default;
};

struct ItemFields {
  std::optional<int64_t> sent;     // unix seconds; mail only
  std::optional<int64_t> expires;  // unix seconds; mail only
  std::string subject;
  std::vector<AddressPair> from;
  std::vector<AddressPair> to;
  std::vector<AddressPair> cc;
  std::string body;  // at most kMaxBodyBytes
  std::vector<std::string> attachments;
  std::vector<std::string> categories;
  uint64_t id = 0;
  uint64_t folder = 0;
  int64_t date = 0;  // unix seconds; 0 when the kind has no date
  uint64_t size = 0;
  bool read = true;
  bool flagged = false;
  bool has_attachments = false;
  uint8_t importance = 1;  // 0 low, 1 normal, 2 high
  ItemKind kind = ItemKind::Mail;

  friend bool operator==(const ItemFields&, const ItemFields&) = default;
};

ItemFields collect_mail_fields(const model::MailItem& item);
ItemFields collect_appointment_fields(const model::Appointment& appointment);
ItemFields collect_contact_fields(const model::Contact& contact);
ItemFields collect_task_fields(const model::Task& task);
ItemFields collect_note_fields(const model::Note& note);

// The Expires or Expiry-Date header of a raw message (the first of them in its header
// block, within its first kExpiryScanBytes), as unix seconds; none when there is none or
// its date cannot be read.
std::optional<int64_t> message_expiry(std::string_view raw);

// The texts of one field, named by its bit: [subject]; one "name address" text per address
// pair of from, to or cc; [body]; the attachment names. Any other value (none or several
// bits) gives an empty list.
std::vector<std::string> field_texts(const ItemFields& fields, uint8_t bit);

// The text of an address pair as the search reads it: the name, one space, the address.
std::string address_text(const AddressPair& pair);

// The text cut to at most kMaxBodyBytes at a character boundary.
std::string cut_body(std::string_view text);

}  // namespace qm::search
