#include "net/jmap/submission.h"

#include <algorithm>

#include "net/jmap/blob.h"
#include "net/jmap/mail_methods.h"
#include "net/jmap/request.h"

namespace qm::net::jmap {
namespace {

// A mailbox id as a JSON Pointer reference token: "~" first, then "/".
std::string pointer_token(std::string_view id) {
  std::string out;
  for (char c : id) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether the server may have acted on a request whose answer was lost.
bool outcome_unknown(const NetError& error) {
  switch (error.kind) {
    case NetErrorKind::Timeout:
    case NetErrorKind::Closed:
    case NetErrorKind::Io:
    case NetErrorKind::Tls:
    case NetErrorKind::TooLarge:
      return true;
    default:
      return false;
  }
}

}  // namespace

base::JsonArray jmap_rcpt_to(const std::vector<std::string>& recipients,
                             const std::optional<smtp::DsnRequest>& dsn) {
  base::JsonArray out;
  for (const std::string& address : recipients) {
    base::JsonObject entry{{"email", address}};
    if (dsn) {
      base::JsonObject parameters{{"NOTIFY", smtp::notify_value(*dsn)}};
      if (is_ascii(address)) parameters.set("ORCPT", "rfc822;" + smtp::xtext_encode(address));
      entry.set("parameters", std::move(parameters));
    }
    out.emplace_back(std::move(entry));
  }
  return out;
}

base::JsonObject submission_arguments(
    std::string_view identity_id, std::string_view email_id,
    const std::optional<JmapEnvelope>& envelope, const std::optional<smtp::DsnRequest>& dsn,
    const std::optional<std::pair<std::string, std::string>>& move) {
  base::JsonObject creation{{"emailId", email_id}, {"identityId", identity_id}};
  if (envelope) {
    base::JsonObject mail_from{{"email", envelope->mail_from}};
    if (dsn) {
      base::JsonObject parameters{{"RET", dsn->headers_only ? "HDRS" : "FULL"}};
      if (dsn->envelope_id) parameters.set("ENVID", *dsn->envelope_id);
      mail_from.set("parameters", std::move(parameters));
    }
    creation.set("envelope", base::JsonObject{{"mailFrom", std::move(mail_from)},
                                              {"rcptTo", jmap_rcpt_to(envelope->recipients, dsn)}});
  }
  base::JsonObject arguments{{"create", base::JsonObject{{"s0", std::move(creation)}}}};
  if (move) {
    base::JsonObject patch;
    patch.set("mailboxIds/" + pointer_token(move->first), nullptr);
    patch.set("mailboxIds/" + pointer_token(move->second), true);
    patch.set("keywords/$draft", nullptr);
    arguments.set("onSuccessUpdateEmail", base::JsonObject{{"#s0", std::move(patch)}});
  }
  return arguments;
}

std::expected<std::string, NetError> jmap_email_submission_set(
    const JmapSession& session, std::string_view identity_id, std::string_view email_id,
    const std::optional<JmapEnvelope>& envelope, const std::optional<smtp::DsnRequest>& dsn,
    const std::optional<std::pair<std::string, std::string>>& move) {
  std::vector<MethodCall> calls;
  calls.push_back(new_method_call(
      "EmailSubmission/set",
      with_account_id(session.account_id,
                      submission_arguments(identity_id, email_id, envelope, dsn, move)),
      "c0"));
  auto responses = jmap_call(session, calls);
  if (!responses) return std::unexpected(std::move(responses.error()));

  // The submission and the implicit Email/set of the move answer under one call id, so a
  // method-level error cannot be told apart by id: it counts only when "s0" was not created.
  std::optional<std::string> submission_id;
  std::optional<NetError> failure;
  for (MethodResponse& response : *responses) {
    auto checked = check_method_error(std::move(response));
    if (!checked) {
      if (!failure) failure = std::move(checked.error());
      continue;
    }
    if (checked->name != "EmailSubmission/set") continue;
    JmapSetResult result = read_jmap_set_result(checked->arguments);
    if (auto it = result.created.find("s0"); it != result.created.end()) {
      const base::JsonValue* id = it->second.as_object() ? it->second.find("id") : nullptr;
      submission_id = id && id->as_string() ? *id->as_string() : std::string();
      continue;
    }
    if (auto refused = first_jmap_set_failure(std::move(result)); !refused) {
      submission_id.reset();
      failure = std::move(refused.error());
    }
  }
  if (submission_id) return std::move(*submission_id);
  if (failure) return std::unexpected(std::move(*failure));
  return std::unexpected(
      net_error(NetErrorKind::Protocol, "EmailSubmission/set did not return an id"));
}

std::expected<JmapSubmissionResult, NetError> jmap_submit_message(
    const JmapSession& session, std::string_view identity_id, std::string_view message,
    std::string_view drafts_mailbox_id, std::string_view sent_mailbox_id,
    const std::optional<JmapEnvelope>& envelope) {
  smtp::StrippedSubmission stripped = smtp::strip_submission_headers(message);
  if (stripped.dsn && !has_submission_extension(session, "DSN")) stripped.dsn.reset();
  auto blob_id = jmap_upload(session, stripped.message, "message/rfc822");
  if (!blob_id) return std::unexpected(std::move(blob_id.error()));
  auto email_id =
      jmap_email_import(session, *blob_id, {std::string(drafts_mailbox_id)}, {"$draft", "$seen"});
  if (!email_id) return std::unexpected(std::move(email_id.error()));
  auto submission_id = jmap_email_submission_set(
      session, identity_id, *email_id, envelope, stripped.dsn,
      std::pair{std::string(drafts_mailbox_id), std::string(sent_mailbox_id)});
  if (!submission_id) {
    // A refused submission leaves nothing to keep: without this every retry would add a draft.
    if (!outcome_unknown(submission_id.error())) (void)jmap_email_set(session, {}, {}, {*email_id});
    return std::unexpected(std::move(submission_id.error()));
  }
  return JmapSubmissionResult{std::move(*email_id), std::move(*submission_id)};
}

}  // namespace qm::net::jmap
