#include "stored/folder.h"

#include "stored/enums.h"
#include "stored/io.h"

namespace qm::base {

using model::Folder;
using model::ViewSettings;

template <>
const StoredType& stored_type<Folder>() {
  static const Record<Folder> type("Folder", {
                                                 field<&Folder::id>("id"),
                                                 field<&Folder::account>("account"),
                                                 field<&Folder::parent>("parent"),
                                                 field<&Folder::name>("name"),
                                                 field<&Folder::role>("role"),
                                                 field<&Folder::kind>("kind"),
                                                 field<&Folder::expanded>("expanded"),
                                                 field<&Folder::favorite_pos>("favorite_pos"),
                                                 field<&Folder::manual_pos>("manual_pos"),
                                                 field<&Folder::search_query>("search_query"),
                                                 field<&Folder::remote_name>("remote_name"),
                                             });
  return type;
}

template <>
const StoredType& stored_type<ViewSettings>() {
  static const Record<ViewSettings> type(
      "ViewSettings", {
                          field<&ViewSettings::layout>("layout"),
                          field<&ViewSettings::arrange_by>("arrange_by"),
                          field<&ViewSettings::order>("order"),
                          field<&ViewSettings::show_in_groups>("show_in_groups"),
                          field<&ViewSettings::conversations>("conversations"),
                          field<&ViewSettings::preview_lines>("preview_lines"),
                          field<&ViewSettings::filter>("filter"),
                          field<&ViewSettings::focused_inbox>("focused_inbox"),
                          field<&ViewSettings::tighter_spacing>("tighter_spacing"),
                          field<&ViewSettings::reading_pane>("reading_pane"),
                      });
  return type;
}

}  // namespace qm::base

namespace qm::stored {

bool read_folder(base::JsonReader& in, model::Folder& out) {
  return base::read_stored(in, out);
}

std::expected<void, base::JsonWriteError> write_folder(base::JsonWriter& out,
                                                       const model::Folder& folder) {
  return write_result(out, base::write_stored(out, folder));
}

}  // namespace qm::stored
