#pragma once

// The internal submission header fields ("X-Quillmere-Submit-…") that the compose side
// leaves in an outgoing message for the sending side, and the delivery-status request
// (RFC 3461) one of them carries. Both submission paths, SMTP and JMAP, strip the fields
// and turn the request into protocol parameters with these functions. Pure functions.

#include <optional>
#include <string>
#include <string_view>

namespace qm::net::smtp {

// One delivery-status request. A request read from a message has at least one flag set.
struct DsnRequest {
  std::optional<std::string> envelope_id;  // ENVID, already xtext-encoded, at most 100 chars
  bool notify_success = false;
  bool notify_failure = false;
  bool notify_delay = false;
  bool headers_only = true;  // RET=HDRS; false is RET=FULL

  friend bool operator==(const DsnRequest&, const DsnRequest&) = default;
};

struct StrippedSubmission {
  std::optional<DsnRequest> dsn;
  std::string message;  // every byte of the input except the internal fields
};

// Removes every field whose name begins with "X-Quillmere-Submit-" (ASCII case ignored),
// reads the request from the last "X-Quillmere-Submit-DSN" field, and takes the envelope id
// from the Message-ID (xtext of the id without its angle brackets; none when it is not
// ASCII or longer than 100 characters encoded). Never fails: a header without the empty
// separator line is all header.
StrippedSubmission strip_submission_headers(std::string_view message);

// The request in an unfolded field value such as "NOTIFY=SUCCESS,FAILURE; RET=HDRS";
// nothing when NOTIFY names none of SUCCESS, FAILURE and DELAY. No envelope id.
std::optional<DsnRequest> parse_dsn_header(std::string_view value);

// "SUCCESS", "FAILURE", "DELAY" for the flags set, in this order, joined by ","; "NEVER"
// when none is set.
std::string notify_value(const DsnRequest& request);

// RFC 3461 xtext: "!" to "~" except "+" and "=" stay, every other byte is "+XX".
std::string xtext_encode(std::string_view text);

}  // namespace qm::net::smtp
