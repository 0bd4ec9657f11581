#pragma once

// One raw Internet message made into a mail item, and the minimal header scan that
// stands in when the message does not parse as MIME.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/date_time.h"
#include "mime/error.h"
#include "model/ids.h"
#include "model/mail_item.h"

namespace qm::mailfiles {

// The largest .eml file or Maildir message read, and the largest message of an mbox.
inline constexpr uint64_t kMaxImportMessageBytes = 67108864;
inline constexpr size_t kMaxScannedHeaderLines = 10000;
inline constexpr size_t kMaxScannedValueBytes = 65536;
inline constexpr size_t kMaxScannedSubjectChars = 1024;

// The fallback received time that means "the message names no time": the .eml import
// passes it and then puts the file's time in its place.
inline constexpr base::DateTime kNoTimeMarker{std::numeric_limits<int64_t>::min(), 0};

// (name, value) pairs in header order, values unfolded.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The header block up to the first empty line (at most kMaxScannedHeaderLines lines):
// LF or CR LF line ends, bad UTF-8 replaced, continuation lines appended with one space
// while the value is shorter than kMaxScannedValueBytes. Lines without ":", with an empty
// name or with a space in the name are ignored. Never fails.
HeaderList scan_headers(std::string_view bytes);

struct ImportedMessage {
  model::MailItem item;
  // Set when the message did not parse as MIME and was made from its header scan.
  std::optional<mime::MimeError> parse_error;
};

// The mail item of a raw message, filed in `folder` with id 0 and holding the bytes as
// `raw`. A message that does not parse as MIME (too large, empty) is made from the header
// scan: its Message-ID, undecoded Subject, the fallback time and the byte count. Never
// fails.
ImportedMessage import_raw_message(std::string_view bytes, model::FolderId folder,
                                   base::DateTime fallback_received);

// The item of import_raw_message, for callers that need not know how it was made.
model::MailItem import_message(std::string_view bytes, model::FolderId folder,
                               base::DateTime fallback_received);

}  // namespace qm::mailfiles
