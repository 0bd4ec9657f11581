#pragma once

// Sending one message over JMAP (RFC 8621 sections 4.8 and 7): strip the internal
// submission fields, upload, import as a draft, and create an e-mail submission whose
// success moves the e-mail from drafts to sent and clears its draft keyword.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.h"
#include "net/jmap/session.h"
#include "net/net_error.h"
#include "net/smtp/submission_headers.h"

namespace qm::net::jmap {

struct JmapEnvelope {
  std::string mail_from;
  std::vector<std::string> recipients;
};

struct JmapSubmissionResult {
  std::string email_id;
  std::string submission_id;  // empty when the server created it without telling its id
};

// Sends the message as the compose side filed it. The delivery-status request is used only
// when the account's submission capability offers "DSN". When the server refuses the
// submission, the draft imported for it is destroyed again; when the outcome is unknown (the
// connection failed after the request went out) the draft stays.
std::expected<JmapSubmissionResult, NetError> jmap_submit_message(
    const JmapSession& session, std::string_view identity_id, std::string_view message,
    std::string_view drafts_mailbox_id, std::string_view sent_mailbox_id,
    const std::optional<JmapEnvelope>& envelope);

// EmailSubmission/set creating "s0", with onSuccessUpdateEmail for the move when given.
// Succeeds once the server reports "s0" created, whatever else the answer holds (the
// message went out; a failed move of the e-mail does not undo that). Errors: jmap_call's,
// a method-level error, the failure entry of the submission, Protocol "EmailSubmission/set
// did not return an id" when the answer reports nothing.
std::expected<std::string, NetError> jmap_email_submission_set(
    const JmapSession& session, std::string_view identity_id, std::string_view email_id,
    const std::optional<JmapEnvelope>& envelope, const std::optional<smtp::DsnRequest>& dsn,
    const std::optional<std::pair<std::string, std::string>>& move);

// One rcptTo object per address: "email", and under a request "parameters" with NOTIFY and,
// for ASCII addresses, ORCPT "rfc822;" and the xtext of the address.
base::JsonArray jmap_rcpt_to(const std::vector<std::string>& recipients,
                             const std::optional<smtp::DsnRequest>& dsn);

// The arguments of the submission call (without accountId).
base::JsonObject submission_arguments(
    std::string_view identity_id, std::string_view email_id,
    const std::optional<JmapEnvelope>& envelope, const std::optional<smtp::DsnRequest>& dsn,
    const std::optional<std::pair<std::string, std::string>>& move);

}  // namespace qm::net::jmap
