#include "stored/common.h"

namespace qm::base {

template <>
const StoredType& stored_type<DateTime>() {
  static const Record<DateTime> type("DateTime", {
                                                     field<&DateTime::unix>("unix"),
                                                     field<&DateTime::offset_min>("offset_min"),
                                                 });
  return type;
}

// The address shares its type name with the data set record in error texts.
template <>
const StoredType& stored_type<mime::Mailbox>() {
  static const Record<mime::Mailbox> type("Mailbox", {
                                                         field<&mime::Mailbox::name>("name"),
                                                         field<&mime::Mailbox::addr>("addr"),
                                                     });
  return type;
}

template <>
const StoredType& stored_type<model::Color>() {
  static const Record<model::Color> type("Color", {
                                                      field<&model::Color::r>("r"),
                                                      field<&model::Color::g>("g"),
                                                      field<&model::Color::b>("b"),
                                                      field<&model::Color::a>("a"),
                                                  });
  return type;
}

template <>
const StoredType& stored_type<model::FlagState>() {
  using model::FlagComplete;
  using model::FlagFlagged;
  static const Variant<model::FlagState> type(
      "FlagState",
      {
          unit("None"),
          struct_variant<FlagFlagged>("Flagged",
                                      {
                                          field<&FlagFlagged::label>("label"),
                                          field<&FlagFlagged::start>("start"),
                                          field<&FlagFlagged::due>("due"),
                                          field<&FlagFlagged::reminder>("reminder"),
                                      }),
          struct_variant<FlagComplete>("Complete",
                                       {
                                           field<&FlagComplete::completed>("completed"),
                                       }),
      });
  return type;
}

}  // namespace qm::base
