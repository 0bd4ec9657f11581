#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_error.h"
#include "store/file_system.h"
#include "store/journal_op.h"
#include "store/store_env.h"
#include "store/store_error.h"

namespace qm::store {

// The largest the journal may grow by appends, and the most read of it.
inline constexpr uint64_t kJournalCap = 1073741824;

inline constexpr std::string_view kJournalName = "journal.jsonl";

// `{"quillmere_journal":1,"generation":<G>}` and a line feed.
std::string journal_header_line(uint64_t generation);

// Each commit's record lines are followed by one empty line, which readers skip as they
// skip every blank line. It marks where a batch ends, so that the open can cut back a
// batch that a crash left half written: a command's changes count all or not at all. A
// journal whose header line is followed by an empty line is written this way; the
// content of a new journal is its header line and that empty line.
inline constexpr std::string_view kBatchEnd = "\n";
std::string journal_start_text(uint64_t generation);

// The generation of a journal header, given as an object or as a two-element array, with
// JSON white space around it; none when the text is not exactly a header.
std::optional<uint64_t> journal_header_generation(std::string_view text);

// Reads one journal record line: an object with exactly one member whose name is an op's
// stored name and whose value is its payload, with JSON white space around it.
std::expected<JournalOp, base::JsonError> read_journal_record(std::string_view line);

// Appends the op's record line, ending with a line feed. The op must carry no raw message
// bytes. A writer failure is returned as Io.
std::expected<void, StoreError> append_journal_record(std::string& out, const JournalOp& op);

// What the journal's lines hold, in file order.
struct ParsedJournal {
  std::optional<uint64_t> header;  // the generation, when line 1 is a header
  std::vector<JournalOp> ops;
  bool whole = true;  // false when a line or a batch was skipped
};

// Splits journal bytes into the header and the records, skipping blank lines and logging
// a warning for each line that is not a record (a torn last line or a garbled line). In a
// journal written in batches, a batch that holds such a line is skipped whole, with a
// warning, and so is a last batch without its end.
ParsedJournal parse_journal(std::string_view bytes);

// Like parse_journal, but hands each record to `sink` as soon as its batch is read.
// `on_header` runs before any record when line 1 is a header; when it returns false, no
// record is read at all. Returns false when a line or a batch was skipped.
bool scan_journal(std::string_view bytes, const std::function<bool(uint64_t)>& on_header,
                  const std::function<void(JournalOp&&)>& sink);

// Replaces the journal by one that holds only the start text of `generation` (a
// whole-file write) and opens it for appending.
std::expected<FileHandle, StoreError> start_journal(const std::filesystem::path& folder,
                                                    uint64_t generation, FileSystem& fs);

// How open_journal treats a journal older than the snapshot.
enum class OlderJournal {
  Discard,  // its records are all in the snapshot: replace it
  SetAside  // the snapshot's generation was hard to find: keep it under another name
};

struct OpenJournal {
  FileHandle file;  // open for appending
  uint64_t generation = 0;
};

// Checks the journal against the snapshot's generation at open and repairs it: starts a
// missing or blank one, replaces (or sets aside) one older than the snapshot, and cuts
// back a last batch (or, in a journal without batch ends, a last line) that a crash left
// incomplete. Returns it open for appending, with its generation.
std::expected<OpenJournal, StoreError> open_journal(const std::filesystem::path& folder,
                                                    uint64_t snapshot_generation,
                                                    OlderJournal older, StoreEnv env = {});

// Moves the journal aside under "journal.jsonl.set-aside-<generation>-<nanoseconds>",
// a name the store never deletes, flushes the folder and returns that name. `moved` is
// set once the journal has left its name, also when the flush then fails.
std::expected<std::string, StoreError> set_journal_aside(const std::filesystem::path& folder,
                                                         uint64_t journal_generation, StoreEnv env,
                                                         bool& moved);

}  // namespace qm::store
