#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/file_system.h"
#include "store/store_error.h"

namespace qm::store {

// Writes a whole file so that its name shows either the complete old content or the
// complete new content, even after a crash: the bytes go to a new temporary sibling, are
// flushed to the device, renamed over the target, and the folder is flushed.
//
// The temporary sibling is named "." + name + ".tmp-" + process id + "-" + 16 random hex
// digits, and is created exclusively without following a symbolic link, so nothing
// planted under a guessed name can redirect the write. Dropping the writer before
// `commit` deletes the temporary file; the target is then untouched. The file is created
// with `mode` (less the umask), so a private file is never readable by others, not even
// while it is written.
class AtomicFileWriter {
 public:
  static std::expected<AtomicFileWriter, StoreError> create(const std::filesystem::path& target,
                                                            FileSystem& fs = default_file_system(),
                                                            mode_t mode = 0666);

  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&&) = delete;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  ~AtomicFileWriter();

  // Appends bytes through an 8 KiB buffer; a chunk longer than the buffer goes to the file
  // directly. After a failure the writer only waits to be dropped.
  std::expected<void, StoreError> write(std::string_view bytes);

  // Bytes handed to `write` so far.
  uint64_t size() const { return size_; }

  const std::filesystem::path& temp_path() const { return temp_; }

  // The temporary file, for writers that stream into it themselves; they must not close
  // it, and bytes they write bypass `write` and `size`.
  int fd() const { return file_.fd(); }

  // Empties the buffer, flushes the file, renames it over the target, closes it and
  // flushes the folder. On failure before the rename the temporary file is deleted and
  // the target is untouched; a failed folder flush after it fails too, with `replaced`
  // telling that the target already shows the new content.
  std::expected<void, StoreError> commit();

  // Whether the rename over the target took place.
  bool replaced() const { return replaced_; }

 private:
  AtomicFileWriter(FileSystem& fs, FileHandle file, std::filesystem::path target,
                   std::filesystem::path temp);
  std::expected<void, StoreError> drain();
  void abandon();

  FileSystem* fs_;
  FileHandle file_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::string buffer_;
  uint64_t size_ = 0;
  bool done_ = false;
  bool replaced_ = false;
};

// Replaces the target's whole content by `bytes` as AtomicFileWriter does.
std::expected<void, StoreError> write_file_atomic(const std::filesystem::path& target,
                                                  std::string_view bytes,
                                                  FileSystem& fs = default_file_system(),
                                                  mode_t mode = 0666);

// The temporary sibling name prefix of a target: "." + name + ".tmp-", where the name is
// "file" when the target has none or it is not valid UTF-8.
std::string temp_name_prefix(const std::filesystem::path& target);

// Flushes a folder to the device, which makes renames and creations in it durable. A
// file system that cannot flush folders (EINVAL) counts as flushed.
std::expected<void, StoreError> flush_dir(const std::filesystem::path& folder,
                                          FileSystem& fs = default_file_system());

// Creates the folder and any missing parents. Each folder created is made durable by
// flushing the folder that holds it. An existing folder is fine.
std::expected<void, StoreError> create_folders(const std::filesystem::path& folder,
                                               FileSystem& fs = default_file_system());

// Reads a whole file of at most `cap` bytes. None when it does not exist; Corrupt with
// "<path> is too large (<n> bytes)" when it is longer than the cap, or "<path> grew past
// the size cap" when it grows past it while being read; Io for other failures.
std::expected<std::optional<std::string>, StoreError> read_capped(
    const std::filesystem::path& path, uint64_t cap, FileSystem& fs = default_file_system());

}  // namespace qm::store
