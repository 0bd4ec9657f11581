#include "model/signature.h"

#include <algorithm>

#include "base/unicode.h"
#include "model/text_helpers.h"

namespace qm::model {
namespace {

constexpr std::string_view kNoneName = "(none)";

ModelError needs_a_name() {
  return invalid_value("a signature needs a name");
}

ModelError already_exists(std::string_view name) {
  return not_allowed("a signature named \"" + std::string(name) + "\" already exists");
}

ModelError no_signature_named(std::string_view name) {
  return invalid_value("no signature named \"" + std::string(name) + "\"");
}

// The first signature whose name equals the trimmed text ignoring ASCII case.
template <typename List>
auto find_named(List& signatures, std::string_view name) {
  const std::string_view key = base::trim_white_space(name);
  return std::find_if(signatures.begin(), signatures.end(), [&](const Signature& s) {
    return base::equals_ignore_ascii_case(s.name, key);
  });
}

bool names_match(const std::optional<std::string>& choice, std::string_view name) {
  return choice && base::equals_ignore_ascii_case(*choice, name);
}

std::optional<std::string> name_of(const Signature* s) {
  if (!s) return std::nullopt;
  return s->name;
}

}  // namespace

std::optional<std::string> clean_signature_name(std::string_view name) {
  const std::string taken =
      take_printable_chars(base::trim_white_space(name), kMaxSignatureNameChars);
  const std::string_view cleaned = base::trim_white_space(taken);
  if (cleaned.empty() || base::equals_ignore_ascii_case(cleaned, kNoneName)) return std::nullopt;
  return std::string(cleaned);
}

std::expected<std::string, ModelError> save_signature(std::vector<Signature>& signatures,
                                                      std::string_view name, Doc body) {
  std::optional<std::string> cleaned = clean_signature_name(name);
  if (!cleaned) return std::unexpected(needs_a_name());
  if (find_named(signatures, *cleaned) != signatures.end())
    return std::unexpected(already_exists(*cleaned));
  if (signatures.size() >= kMaxSignatures)
    return std::unexpected(not_allowed("too many signatures"));
  signatures.push_back(Signature{*cleaned, std::move(body), false, false});
  return *cleaned;
}

std::expected<std::string, ModelError> update_signature(std::vector<Signature>& signatures,
                                                        std::vector<AccountSignatures>& defaults,
                                                        std::string_view name,
                                                        std::optional<std::string_view> new_name,
                                                        std::optional<Doc> new_body) {
  const auto found = find_named(signatures, name);
  if (found == signatures.end())
    return std::unexpected(no_signature_named(base::trim_white_space(name)));
  std::optional<std::string> cleaned;
  if (new_name) {
    cleaned = clean_signature_name(*new_name);
    if (!cleaned) return std::unexpected(needs_a_name());
    for (auto it = signatures.begin(); it != signatures.end(); ++it)
      if (it != found && base::equals_ignore_ascii_case(it->name, *cleaned))
        return std::unexpected(already_exists(*cleaned));
  }
  if (new_body) found->body = std::move(*new_body);
  if (cleaned && *cleaned != found->name) {
    for (AccountSignatures& record : defaults) {
      if (names_match(record.new_messages, found->name)) record.new_messages = *cleaned;
      if (names_match(record.replies, found->name)) record.replies = *cleaned;
    }
    found->name = std::move(*cleaned);
  }
  return found->name;
}

std::expected<Signature, ModelError> delete_signature(std::vector<Signature>& signatures,
                                                      std::vector<AccountSignatures>& defaults,
                                                      std::string_view name) {
  const auto found = find_named(signatures, name);
  if (found == signatures.end())
    return std::unexpected(no_signature_named(base::trim_white_space(name)));
  Signature removed = std::move(*found);
  signatures.erase(found);
  // Those accounts now have no signature of that kind; they do not fall back.
  for (AccountSignatures& record : defaults) {
    if (names_match(record.new_messages, removed.name)) record.new_messages.reset();
    if (names_match(record.replies, removed.name)) record.replies.reset();
  }
  return removed;
}

const Signature* default_signature(const std::vector<Signature>& signatures,
                                   const std::vector<AccountSignatures>& defaults,
                                   std::optional<AccountId> account, SignatureKind kind) {
  if (account) {
    const auto record =
        std::find_if(defaults.begin(), defaults.end(),
                     [&](const AccountSignatures& r) { return r.account == *account; });
    if (record != defaults.end()) {
      const std::optional<std::string>& choice =
          kind == SignatureKind::NewMessages ? record->new_messages : record->replies;
      if (!choice) return nullptr;
      const auto found = find_named(signatures, *choice);
      return found == signatures.end() ? nullptr : &*found;
    }
  }
  for (const Signature& s : signatures)
    if (kind == SignatureKind::NewMessages ? s.default_new : s.default_reply) return &s;
  return nullptr;
}

std::expected<SignatureChoice, ModelError> resolve_signature_name(
    const std::vector<Signature>& signatures, const SignatureChoice& choice) {
  if (choice.mode != SignatureChoice::Mode::Name) return choice;
  const std::string_view key = base::trim_white_space(choice.name);
  if (key.empty() || base::equals_ignore_ascii_case(key, kNoneName)) return SignatureChoice::none();
  const auto found = find_named(signatures, key);
  if (found == signatures.end()) return std::unexpected(no_signature_named(key));
  return SignatureChoice::named(found->name);
}

std::expected<void, ModelError> set_default_signatures(std::vector<Signature>& signatures,
                                                       std::vector<AccountSignatures>& defaults,
                                                       std::span<const AccountId> accounts,
                                                       std::optional<AccountId> account,
                                                       const SignatureChoice& new_messages,
                                                       const SignatureChoice& replies) {
  const auto new_choice = resolve_signature_name(signatures, new_messages);
  if (!new_choice) return std::unexpected(new_choice.error());
  const auto reply_choice = resolve_signature_name(signatures, replies);
  if (!reply_choice) return std::unexpected(reply_choice.error());
  using Mode = SignatureChoice::Mode;

  if (!account) {
    for (Signature& s : signatures) {
      if (new_choice->mode != Mode::NotGiven)
        s.default_new = new_choice->mode == Mode::Name &&
                        base::equals_ignore_ascii_case(s.name, new_choice->name);
      if (reply_choice->mode != Mode::NotGiven)
        s.default_reply = reply_choice->mode == Mode::Name &&
                          base::equals_ignore_ascii_case(s.name, reply_choice->name);
    }
    return {};
  }

  if (std::find(accounts.begin(), accounts.end(), *account) == accounts.end())
    return std::unexpected(no_such_account(*account));
  auto record = std::find_if(defaults.begin(), defaults.end(),
                             [&](const AccountSignatures& r) { return r.account == *account; });
  if (record == defaults.end()) {
    // Start from what the account gets now, so a kind not given keeps its signature.
    defaults.push_back(AccountSignatures{
        *account,
        name_of(default_signature(signatures, defaults, account, SignatureKind::NewMessages)),
        name_of(default_signature(signatures, defaults, account, SignatureKind::Replies))});
    record = defaults.end() - 1;
  }
  auto chosen = [](const SignatureChoice& c) -> std::optional<std::string> {
    if (c.mode == Mode::Name) return c.name;
    return std::nullopt;
  };
  if (new_choice->mode != Mode::NotGiven) record->new_messages = chosen(*new_choice);
  if (reply_choice->mode != Mode::NotGiven) record->replies = chosen(*reply_choice);
  return {};
}

}  // namespace qm::model
