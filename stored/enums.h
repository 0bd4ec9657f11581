#pragma once

// The stored spellings of the data set's enumerations without data. A value is written
// as the JSON string of its spelling and read from that string or from the one-key
// object {"<spelling>": null}. Spellings are part of the file format: they match byte
// for byte after escapes are resolved (no case folding, no aliases, no numbers), and
// an unknown one fails the read with "unknown variant" listing them in declaration
// order. A task's priority is an Importance and shares its spellings.

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

#include "base/record.h"
#include "model/account.h"
#include "model/appointment.h"
#include "model/category.h"
#include "model/doc.h"
#include "model/folder.h"
#include "model/junk_settings.h"
#include "model/mail_item.h"
#include "model/note.h"
#include "model/task.h"
#include "model/view_settings.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::Sensitivity>();
template <>
const StoredType& stored_type<model::MailFocus>();
template <>
const StoredType& stored_type<model::BodyFormat>();
template <>
const StoredType& stored_type<model::Importance>();
template <>
const StoredType& stored_type<model::JunkLevel>();
template <>
const StoredType& stored_type<model::NoteColor>();
template <>
const StoredType& stored_type<model::Align>();
template <>
const StoredType& stored_type<model::TaskRequestState>();
template <>
const StoredType& stored_type<model::TaskStatus>();
template <>
const StoredType& stored_type<model::ArrangeBy>();
template <>
const StoredType& stored_type<model::SortOrder>();
template <>
const StoredType& stored_type<model::ListFilter>();
template <>
const StoredType& stored_type<model::ReadingPanePos>();
template <>
const StoredType& stored_type<model::ViewLayout>();
template <>
const StoredType& stored_type<model::FolderPaneState>();
template <>
const StoredType& stored_type<model::FolderKind>();
template <>
const StoredType& stored_type<model::FolderRole>();
template <>
const StoredType& stored_type<model::Security>();
template <>
const StoredType& stored_type<model::CredentialKind>();
template <>
const StoredType& stored_type<model::AccountKind>();
template <>
const StoredType& stored_type<model::AttendeeRole>();
template <>
const StoredType& stored_type<model::AttendeeResponse>();
template <>
const StoredType& stored_type<model::ShowAs>();
template <>
const StoredType& stored_type<model::CategoryColor>();

}  // namespace qm::base

namespace qm::stored {

// The stored spelling of `value`, for the places outside the stored records that must
// spell an enumeration the same way (JSON results of commands, settings).
template <class E>
std::string_view stored_name(E value) {
  static_assert(std::is_enum_v<E>);
  const auto& type = static_cast<const base::EnumType&>(base::stored_type<E>());
  return type.names().at(static_cast<size_t>(value));
}

// The value whose stored spelling is exactly `text`; none for any other text.
template <class E>
std::optional<E> from_stored_name(std::string_view text) {
  static_assert(std::is_enum_v<E>);
  const auto& type = static_cast<const base::EnumType&>(base::stored_type<E>());
  const ptrdiff_t index = type.find(text);
  if (index < 0) return std::nullopt;
  return static_cast<E>(index);
}

}  // namespace qm::stored
