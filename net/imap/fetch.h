#pragma once

// The data of an untagged FETCH response. Nothing here fails: an item of the wrong shape
// only leaves its field absent, empty or at its default.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/shared_value.h"
#include "net/imap/value.h"

namespace qm::net::imap {

using ParamList = std::vector<std::pair<std::string, std::string>>;

struct Address {
  std::optional<std::string> name;
  std::optional<std::string> adl;
  std::optional<std::string> mailbox;  // local part, or a group name
  std::optional<std::string> host;     // none in group markers
  friend bool operator==(const Address&, const Address&) = default;
};

struct Envelope {
  std::optional<std::string> date;
  std::optional<std::string> subject;
  std::vector<Address> from, sender, reply_to, to, cc, bcc;
  std::optional<std::string> in_reply_to;
  std::optional<std::string> message_id;
  friend bool operator==(const Envelope&, const Envelope&) = default;
};

struct Disposition {
  std::string kind;  // as sent
  ParamList params;
  friend bool operator==(const Disposition&, const Disposition&) = default;
};

struct BodyStructure;
struct EnclosedMessage;

struct MultipartBody {
  std::vector<BodyStructure> parts;
  std::string subtype;
  ParamList params;
  std::optional<Disposition> disposition;
  std::vector<std::string> language;
  std::optional<std::string> location;
  friend bool operator==(const MultipartBody&, const MultipartBody&) = default;
};

struct SinglePart {
  std::string media_type;
  std::string subtype;
  ParamList params;
  std::optional<std::string> id;
  std::optional<std::string> description;
  std::string encoding;
  uint64_t size = 0;
  std::optional<uint64_t> lines;
  // The enclosed message of a message/rfc822 or message/global part.
  std::optional<model::Shared<EnclosedMessage>> message;
  std::optional<std::string> md5;
  std::optional<Disposition> disposition;
  std::vector<std::string> language;
  std::optional<std::string> location;
  friend bool operator==(const SinglePart&, const SinglePart&) = default;
};

struct BodyStructure {
  std::variant<MultipartBody, SinglePart> node;
  friend bool operator==(const BodyStructure&, const BodyStructure&) = default;
};

struct EnclosedMessage {
  Envelope envelope;
  BodyStructure body;
  friend bool operator==(const EnclosedMessage&, const EnclosedMessage&) = default;
};

struct Fetch {
  uint32_t seq = 0;
  std::optional<uint32_t> uid;
  std::optional<std::vector<std::string>> flags;
  std::optional<std::string> internal_date;  // as sent
  std::optional<uint64_t> size;
  std::optional<uint64_t> modseq;
  std::optional<std::string> body;    // BODY[], BINARY[] or RFC822
  std::optional<std::string> header;  // BODY[HEADER] or RFC822.HEADER
  std::optional<Envelope> envelope;
  std::optional<BodyStructure> bodystructure;
  std::vector<std::pair<std::string, Value>> other;  // name as sent, value
  friend bool operator==(const Fetch&, const Fetch&) = default;
};

// The items of one FETCH response; values are moved out of `items`.
Fetch parse_fetch(uint32_t seq, std::vector<Value> items);

Envelope parse_envelope(const std::vector<Value>& elements);
std::vector<Address> parse_envelope_addresses(const std::vector<Value>& elements);
// Nothing for a value that is not a list or nested more than 64 deep.
std::optional<BodyStructure> parse_body_structure(const Value& value, size_t depth);
std::optional<Disposition> parse_body_disposition(const Value* value);

}  // namespace qm::net::imap
