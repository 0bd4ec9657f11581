#include "stored/remote_op.h"

namespace qm::base {

template <>
const StoredType& stored_type<model::RemoteOp>() {
  namespace r = model::remote;
  static const Variant<model::RemoteOp> type(
      "RemoteOp",
      {
          struct_variant<r::Flags>(
              "Flags", {field<&r::Flags::folder>("folder"), field<&r::Flags::uid>("uid"),
                        field<&r::Flags::add>("add"), field<&r::Flags::remove>("remove")}),
          struct_variant<r::Move>("Move",
                                  {field<&r::Move::folder>("folder"), field<&r::Move::uid>("uid"),
                                   field<&r::Move::dest>("dest"), field<&r::Move::item>("item")}),
          struct_variant<r::Append>(
              "Append", {field<&r::Append::folder>("folder"), field<&r::Append::item>("item"),
                         field<&r::Append::flags>("flags")}),
          struct_variant<r::Expunge>(
              "Expunge", {field<&r::Expunge::folder>("folder"), field<&r::Expunge::uid>("uid")}),
          struct_variant<r::CreateFolder>("CreateFolder", {field<&r::CreateFolder::name>("name")}),
          struct_variant<r::RenameFolder>("RenameFolder", {field<&r::RenameFolder::from>("from"),
                                                           field<&r::RenameFolder::to>("to")}),
          struct_variant<r::DeleteFolder>("DeleteFolder", {field<&r::DeleteFolder::name>("name")}),
      });
  return type;
}

}  // namespace qm::base
