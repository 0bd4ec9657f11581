#pragma once

// The bracketed response code and the human-readable text of IMAP status responses.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "net/imap/seq_set.h"
#include "net/imap/value.h"

namespace qm::net::imap {

namespace code {
struct Alert {
  friend bool operator==(const Alert&, const Alert&) = default;
};
struct Capability {
  std::vector<std::string> words;  // letter case kept
  friend bool operator==(const Capability&, const Capability&) = default;
};
struct PermanentFlags {
  std::vector<std::string> flags;
  friend bool operator==(const PermanentFlags&, const PermanentFlags&) = default;
};
struct ReadOnly {
  friend bool operator==(const ReadOnly&, const ReadOnly&) = default;
};
struct ReadWrite {
  friend bool operator==(const ReadWrite&, const ReadWrite&) = default;
};
struct TryCreate {
  friend bool operator==(const TryCreate&, const TryCreate&) = default;
};
struct UidNext {
  uint32_t value = 0;
  friend bool operator==(const UidNext&, const UidNext&) = default;
};
struct UidValidity {
  uint32_t value = 0;
  friend bool operator==(const UidValidity&, const UidValidity&) = default;
};
struct Unseen {
  uint32_t value = 0;
  friend bool operator==(const Unseen&, const Unseen&) = default;
};
struct AppendUid {
  uint32_t uidvalidity = 0;
  SeqSet uids;
  friend bool operator==(const AppendUid&, const AppendUid&) = default;
};
struct CopyUid {
  uint32_t uidvalidity = 0;
  SeqSet src;
  SeqSet dst;
  friend bool operator==(const CopyUid&, const CopyUid&) = default;
};
struct UidNotSticky {
  friend bool operator==(const UidNotSticky&, const UidNotSticky&) = default;
};
struct HighestModSeq {
  uint64_t value = 0;
  friend bool operator==(const HighestModSeq&, const HighestModSeq&) = default;
};
struct NoModSeq {
  friend bool operator==(const NoModSeq&, const NoModSeq&) = default;
};
struct Modified {
  SeqSet uids;
  friend bool operator==(const Modified&, const Modified&) = default;
};
struct Closed {
  friend bool operator==(const Closed&, const Closed&) = default;
};
// Any other code, and a known one whose arguments do not read as required.
struct Other {
  std::string name;  // upper-cased
  std::string args;
  friend bool operator==(const Other&, const Other&) = default;
};
}  // namespace code

using ResponseCode =
    std::variant<code::Alert, code::Capability, code::PermanentFlags, code::ReadOnly,
                 code::ReadWrite, code::TryCreate, code::UidNext, code::UidValidity, code::Unseen,
                 code::AppendUid, code::CopyUid, code::UidNotSticky, code::HighestModSeq,
                 code::NoModSeq, code::Modified, code::Closed, code::Other>;

struct CodeAndText {
  std::optional<ResponseCode> code;
  std::string text;
  friend bool operator==(const CodeAndText&, const CodeAndText&) = default;
};

// Reads "[CODE args] text" from the cursor to the end of the input; never fails. Without
// a closing bracket there is no code and the text keeps the opening bracket.
CodeAndText parse_response_code(ResponseCursor& cursor);

}  // namespace qm::net::imap
