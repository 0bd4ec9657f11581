#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/ids.h"

namespace qm::model {

// Where an account's mail lives.
enum class AccountKind : uint8_t { Local, Imap, Jmap, Exchange };

// The kind of secret the account signs in with; the secret itself lives in the
// operating system's credential store, never in the record.
enum class CredentialKind : uint8_t { Password, OAuthToken };

// How the connection to a server is protected.
enum class Security : uint8_t { None, StartTls, Tls };

struct ServerSettings {
  std::string host;
  uint16_t port = 0;
  Security security = Security::Tls;
  std::string username;                       // empty: the account's address is used
  std::string auth;                           // the sign-in method chosen for this server
  std::optional<std::string> extra_root_pem;  // one more root certificate, PEM
  bool allow_plaintext_auth = false;          // credentials may go unencrypted

  friend bool operator==(const ServerSettings&, const ServerSettings&) = default;
};

// A server folder's values as last seen.
struct RemoteFolderState {
  uint32_t uidvalidity = 0;
  uint32_t uidnext = 0;
  uint64_t highest_modseq = 0;

  friend bool operator==(const RemoteFolderState&, const RemoteFolderState&) = default;
};

// Server operations queued by the send/receive engine. Folder names are the server's;
// `uid` is a message's id on the server, `item` the local mail item concerned, flags are
// spelled as the server spells them.
namespace remote {
struct Flags {
  std::string folder;
  uint32_t uid = 0;
  std::vector<std::string> add;
  std::vector<std::string> remove;
  friend bool operator==(const Flags&, const Flags&) = default;
};
struct Move {
  std::string folder;
  uint32_t uid = 0;
  std::string dest;
  ItemId item = 0;
  friend bool operator==(const Move&, const Move&) = default;
};
struct Append {
  std::string folder;
  ItemId item = 0;
  std::vector<std::string> flags;
  friend bool operator==(const Append&, const Append&) = default;
};
struct Expunge {
  std::string folder;
  uint32_t uid = 0;
  friend bool operator==(const Expunge&, const Expunge&) = default;
};
struct CreateFolder {
  std::string name;
  friend bool operator==(const CreateFolder&, const CreateFolder&) = default;
};
struct RenameFolder {
  std::string from;
  std::string to;
  friend bool operator==(const RenameFolder&, const RenameFolder&) = default;
};
struct DeleteFolder {
  std::string name;
  friend bool operator==(const DeleteFolder&, const DeleteFolder&) = default;
};
}  // namespace remote

// The variant order is the stored order.
using RemoteOp = std::variant<remote::Flags, remote::Move, remote::Append, remote::Expunge,
                              remote::CreateFolder, remote::RenameFolder, remote::DeleteFolder>;

struct PendingOp {
  uint64_t id = 0;  // from the account's next_op
  RemoteOp op;
  uint32_t attempts = 0;                  // how often it has been tried
  int64_t not_before = 0;                 // Unix seconds; not tried before then
  std::optional<std::string> last_error;  // the failure of the last try

  friend bool operator==(const PendingOp&, const PendingOp&) = default;
};

// The send/receive engine's state for one account, kept between runs.
struct AccountSync {
  std::optional<char32_t> delimiter;              // the server's hierarchy delimiter, once known
  std::map<FolderId, RemoteFolderState> folders;  // local folders that mirror server ones
  std::vector<PendingOp> pending;                 // in queue order
  uint64_t next_op = 0;

  friend bool operator==(const AccountSync&, const AccountSync&) = default;
};

struct Account {
  AccountId id = 0;  // set by add_account
  AccountKind kind = AccountKind::Local;
  std::string display_name;  // as the folder tree shows it
  std::string address;
  std::string sender_name;                 // put on messages sent from the account
  std::optional<ServerSettings> incoming;  // none for a local account
  std::optional<ServerSettings> outgoing;  // none when the account cannot send
  bool is_default = false;                 // at most one account has it
  CredentialKind credential = CredentialKind::Password;
  bool server_saves_sent = false;  // the outgoing server files sent mail itself
  AccountSync sync;

  friend bool operator==(const Account&, const Account&) = default;
};

}  // namespace qm::model
