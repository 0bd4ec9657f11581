#include "stored/account.h"

#include "stored/enums.h"
#include "stored/remote_op.h"

namespace qm::base {

using model::Account;
using model::AccountSync;
using model::PendingOp;
using model::RemoteFolderState;
using model::ServerSettings;

template <>
const StoredType& stored_type<ServerSettings>() {
  static const Record<ServerSettings> type(
      "ServerSettings",
      {
          field<&ServerSettings::host>("host"),
          field<&ServerSettings::port>("port"),
          field<&ServerSettings::security>("security"),
          field<&ServerSettings::username>("username"),
          field<&ServerSettings::auth>("auth"),
          field<&ServerSettings::extra_root_pem>("extra_root_pem").defaulted(),
          field<&ServerSettings::allow_plaintext_auth>("allow_plaintext_auth").defaulted(),
      });
  return type;
}

template <>
const StoredType& stored_type<RemoteFolderState>() {
  static const Record<RemoteFolderState> type(
      "RemoteFolderState",
      {
          field<&RemoteFolderState::uidvalidity>("uidvalidity"),
          field<&RemoteFolderState::uidnext>("uidnext"),
          field<&RemoteFolderState::highest_modseq>("highest_modseq"),
      },
      kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<PendingOp>() {
  static const Record<PendingOp> type("PendingOp",
                                      {
                                          field<&PendingOp::id>("id"),
                                          field<&PendingOp::op>("op"),
                                          field<&PendingOp::attempts>("attempts").defaulted(),
                                          field<&PendingOp::not_before>("not_before").defaulted(),
                                          field<&PendingOp::last_error>("last_error").defaulted(),
                                      });
  return type;
}

template <>
const StoredType& stored_type<AccountSync>() {
  static const Record<AccountSync> type("AccountSync",
                                        {
                                            field<&AccountSync::delimiter>("delimiter"),
                                            field<&AccountSync::folders>("folders"),
                                            field<&AccountSync::pending>("pending"),
                                            field<&AccountSync::next_op>("next_op"),
                                        },
                                        kEveryFieldDefaulted);
  return type;
}

template <>
const StoredType& stored_type<Account>() {
  static const Record<Account> type(
      "Account", {
                     field<&Account::id>("id"),
                     field<&Account::kind>("kind"),
                     field<&Account::display_name>("display_name"),
                     field<&Account::address>("address"),
                     field<&Account::sender_name>("sender_name"),
                     field<&Account::incoming>("incoming"),
                     field<&Account::outgoing>("outgoing"),
                     field<&Account::is_default>("is_default"),
                     field<&Account::credential>("credential").defaulted(),
                     field<&Account::server_saves_sent>("server_saves_sent").defaulted(),
                     field<&Account::sync>("sync").defaulted(),
                 });
  return type;
}

}  // namespace qm::base
