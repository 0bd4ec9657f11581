#pragma once

// Splitting an mbox file into its messages: separator lines ("From " with a sender and
// a date), ">From " unquoting, and the blank line that ends each message.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "mailfiles/import_message.h"
#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::mailfiles {

inline constexpr uint64_t kMaxMboxMessages = 1000000;
inline constexpr size_t kMaxMboxPiece = 1048576;   // one line is read in pieces of this
inline constexpr size_t kMaxFromLineSender = 512;  // characters
inline constexpr size_t kMaxFromLineWords = 12;
// 0001-01-01T00:00:00Z, the earliest time of a separator line.
inline constexpr int64_t kEarliestMboxSeconds = -62135596800;

// What a separator line says.
struct FromLine {
  std::optional<std::string> sender;
  std::optional<base::DateTime> date;  // only when the whole date reads

  friend bool operator==(const FromLine&, const FromLine&) = default;
};

// Reads "From sender Thu Jan  1 00:00:00 1970 [+zone]": the sender, then among the next
// twelve words a month name, a day, a time, a four-digit year and a numeric zone, in any
// order. A time word that does not read, or a date that does not exist, gives no date.
FromLine parse_from_line(std::string_view text);

struct MboxMessage {
  std::string bytes;                     // without its separator line
  std::optional<std::string> from_line;  // the separator without its line end
  bool oversized = false;                // grew past kMaxImportMessageBytes; its bytes were dropped
};

// One pass over an mbox file, read through an 8 KiB buffer. Only the message being
// built is held, and a line is read in pieces of at most kMaxMboxPiece bytes, so memory
// stays bounded whatever the input.
class MboxReader {
 public:
  // Reads up to `size` bytes into `buffer`; 0 at the end of the input.
  using ReadFn = std::function<store::SysResult<size_t>(char* buffer, size_t size)>;

  // `source` names the input in error texts.
  explicit MboxReader(ReadFn read, std::filesystem::path source = "the mbox input");
  // Reads an open file through the file system.
  static MboxReader over_file(store::FileSystem& fs, int fd, const std::filesystem::path& path);
  // Reads bytes held in memory; they must outlive the reader.
  static MboxReader over_bytes(std::string_view bytes);

  // Messages handed out so far, oversized ones included.
  uint64_t produced() const { return produced_; }
  // Whether the end of the input was reached.
  bool ended() const { return ended_; }

  // The next message, none at the end (or after kMaxMboxMessages), or the read error.
  std::expected<std::optional<MboxMessage>, store::StoreError> next();

 private:
  // The next piece into piece_: up to and including the next LF, at most kMaxMboxPiece
  // bytes. Empty at the end of the input.
  std::expected<void, store::StoreError> read_piece();
  void finish(MboxMessage& message);

  ReadFn read_;
  std::filesystem::path source_;
  std::string buffer_;
  size_t buffer_pos_ = 0;
  std::string piece_;
  std::optional<std::string> pending_from_;
  bool ended_ = false;
  uint64_t produced_ = 0;
  bool at_line_start_ = true;
  bool previous_blank_ = false;
  bool seen_line_ = false;
};

}  // namespace qm::mailfiles
