#pragma once

// What the sample mailbox holds, as data: the 40 messages in their fixed order and the
// calendar items, contacts, tasks and notes. build_sample_mailbox turns it into records.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "engine/sample/sample_people.h"
#include "model/appointment.h"
#include "model/contact.h"
#include "model/folder.h"
#include "model/note.h"
#include "model/task.h"

namespace qm::engine::sample {

struct SampleAttachment {
  std::string_view name;
  std::string_view content_type;
  uint64_t size = 0;
};

// The two folders the sample makes under the Inbox.
enum class UserFolder : uint8_t { Projects, Receipts };
using SamplePlace = std::variant<model::FolderRole, UserFolder>;

enum class SampleReply : uint8_t { None, Replied, Forwarded };

struct SampleFlag {
  enum class Kind : uint8_t { None, Flagged, Completed };
  Kind kind = Kind::None;
  std::string_view label;  // Flagged
  int64_t due_days = 0;    // Flagged: days after today
};

struct SampleMessage {
  SamplePerson from;
  std::vector<SamplePerson> to;
  std::vector<SamplePerson> cc;
  std::string subject;
  std::string body;
  std::optional<std::string> html;
  std::vector<std::string_view> categories;
  std::vector<SampleAttachment> attachments;
  std::optional<std::string_view> importance;  // "high" or "low"
  int64_t days_ago = 0;
  int64_t hour = 0;  // UTC
  int64_t minute = 0;
  bool read = false;
  bool other = false;  // the Other half of the inbox
  bool draft = false;
  SampleReply reply = SampleReply::None;
  SamplePlace place = model::FolderRole::Inbox;
  std::optional<size_t> answers;  // index of the earlier message this one answers
  SampleFlag flag;
};

// The 40 messages, in table order (the order fixes ids and Message-IDs).
std::vector<SampleMessage> sample_messages();

// The records below are complete but for `id` and `folder`; `today` is the start of the
// current UTC day, and every time is today plus an offset, at offset 0.
std::vector<model::Appointment> sample_appointments(int64_t today);
std::vector<model::Contact> sample_contacts();
std::vector<model::Task> sample_tasks(int64_t today);
std::vector<model::Note> sample_notes(int64_t today);

}  // namespace qm::engine::sample
