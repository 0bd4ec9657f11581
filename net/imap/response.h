#pragma once

// One complete IMAP server response as a record: tagged, untagged or a continuation
// request.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/shared_value.h"
#include "net/imap/fetch.h"
#include "net/imap/mailbox_data.h"
#include "net/imap/response_code.h"
#include "net/net_error.h"

namespace qm::net::imap {

enum class ResponseStatus : uint8_t { Ok, No, Bad, PreAuth, Bye };

namespace untagged {
struct Status {
  ResponseStatus status = ResponseStatus::Ok;
  std::optional<ResponseCode> code;
  std::string text;
  friend bool operator==(const Status&, const Status&) = default;
};
struct Capability {
  std::vector<std::string> words;
  friend bool operator==(const Capability&, const Capability&) = default;
};
struct List {
  ListEntry entry;
  friend bool operator==(const List&, const List&) = default;
};
struct Lsub {
  ListEntry entry;
  friend bool operator==(const Lsub&, const Lsub&) = default;
};
struct Flags {
  std::vector<std::string> flags;
  friend bool operator==(const Flags&, const Flags&) = default;
};
struct Exists {
  uint32_t count = 0;
  friend bool operator==(const Exists&, const Exists&) = default;
};
struct Recent {
  uint32_t count = 0;
  friend bool operator==(const Recent&, const Recent&) = default;
};
struct Expunge {
  uint32_t seq = 0;
  friend bool operator==(const Expunge&, const Expunge&) = default;
};
// Held on the heap: a FETCH record is large and most responses are small.
struct FetchData {
  model::Shared<Fetch> fetch;
  friend bool operator==(const FetchData&, const FetchData&) = default;
};
struct Enabled {
  std::vector<std::string> words;  // letter case kept
  friend bool operator==(const Enabled&, const Enabled&) = default;
};
struct Other {
  std::string text;  // the whole response
  friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace untagged

using UntaggedData =
    std::variant<untagged::Status, untagged::Capability, untagged::List, untagged::Lsub,
                 untagged::Flags, untagged::Exists, untagged::Recent, untagged::Expunge,
                 untagged::FetchData, SearchResult, MailboxStatus, untagged::Enabled, Vanished,
                 untagged::Other>;

struct TaggedResponse {
  std::string tag;
  ResponseStatus status = ResponseStatus::Ok;
  std::optional<ResponseCode> code;
  std::string text;
  friend bool operator==(const TaggedResponse&, const TaggedResponse&) = default;
};

struct UntaggedResponse {
  UntaggedData data;
  friend bool operator==(const UntaggedResponse&, const UntaggedResponse&) = default;
};

struct ContinueRequest {
  std::string text;
  friend bool operator==(const ContinueRequest&, const ContinueRequest&) = default;
};

using Response = std::variant<TaggedResponse, UntaggedResponse, ContinueRequest>;

// Parses one complete response (see ResponseCursor); every failure is a Protocol error
// and nothing is partly returned. Unknown untagged responses become Other.
std::expected<Response, NetError> parse_imap_response(std::string_view bytes);

// A rendering of the record with its variant and field names, for error texts and tests.
std::string debug_string(const Response& response);
std::string debug_string(const UntaggedData& data);

}  // namespace qm::net::imap
