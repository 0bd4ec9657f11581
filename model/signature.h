#pragma once

// Named e-mail signatures and which one new messages and replies get, for all
// accounts or per account. Field order is the stored order.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/doc.h"
#include "model/ids.h"
#include "model/model_error.h"

namespace qm::model {

// Names are 1 to kMaxSignatureNameChars characters without control characters or
// surrounding white space, unique ignoring ASCII case, never "(none)".
struct Signature {
  std::string name;
  Doc body;
  bool default_new = false;    // for new messages of accounts without their own choice
  bool default_reply = false;  // for replies and forwards of those accounts

  friend bool operator==(const Signature&, const Signature&) = default;
};

// One account's own choice; once present it decides even when both are none.
struct AccountSignatures {
  AccountId account = 0;
  std::optional<std::string> new_messages;  // none: no signature
  std::optional<std::string> replies;

  friend bool operator==(const AccountSignatures&, const AccountSignatures&) = default;
};

inline constexpr size_t kMaxSignatureNameChars = 64;
inline constexpr size_t kMaxSignatures = 200;

enum class SignatureKind { NewMessages, Replies };

// A choice given to set_default_signatures for one kind.
struct SignatureChoice {
  enum class Mode { NotGiven, None, Name };
  Mode mode = Mode::NotGiven;
  std::string name;  // for Name; an empty or "(none)" name counts as None

  static SignatureChoice not_given() { return {}; }
  static SignatureChoice none() { return {Mode::None, {}}; }
  static SignatureChoice named(std::string name) { return {Mode::Name, std::move(name)}; }
};

// The name trimmed, its control characters dropped, cut to kMaxSignatureNameChars
// characters and trimmed again; none when that is empty or "(none)" in any ASCII case.
std::optional<std::string> clean_signature_name(std::string_view name);

// The operations below work on the data set's two lists: `signatures` in the user's
// order and `defaults`, at most one record per account.

// Appends a signature under the cleaned name with both default flags off and returns
// that name. Fails (changing nothing) on an empty name, a name in use, or a full list.
std::expected<std::string, ModelError> save_signature(std::vector<Signature>& signatures,
                                                      std::string_view name, Doc body);

// Renames and/or replaces the body of the named signature, carrying a rename into the
// accounts' choices; returns the name as it now stands. Failures change nothing.
std::expected<std::string, ModelError> update_signature(std::vector<Signature>& signatures,
                                                        std::vector<AccountSignatures>& defaults,
                                                        std::string_view name,
                                                        std::optional<std::string_view> new_name,
                                                        std::optional<Doc> new_body);

// Removes the named signature and returns it; accounts that chose it get none.
std::expected<Signature, ModelError> delete_signature(std::vector<Signature>& signatures,
                                                      std::vector<AccountSignatures>& defaults,
                                                      std::string_view name);

// The signature to insert for an account (or for none): the account's own choice when
// it has a record, else the first signature flagged for the kind; nullptr for none.
const Signature* default_signature(const std::vector<Signature>& signatures,
                                   const std::vector<AccountSignatures>& defaults,
                                   std::optional<AccountId> account, SignatureKind kind);

// The choice with a name resolved to the stored name of a signature (ASCII case
// ignored). A name no signature has is an error.
std::expected<SignatureChoice, ModelError> resolve_signature_name(
    const std::vector<Signature>& signatures, const SignatureChoice& choice);

// Sets the defaults for all accounts (flags on the signatures) or for one account
// (its own record, created from its current defaults). `accounts` are the ids of the
// data set's accounts. Failures change nothing.
std::expected<void, ModelError> set_default_signatures(std::vector<Signature>& signatures,
                                                       std::vector<AccountSignatures>& defaults,
                                                       std::span<const AccountId> accounts,
                                                       std::optional<AccountId> account,
                                                       const SignatureChoice& new_messages,
                                                       const SignatureChoice& replies);

}  // namespace qm::model
