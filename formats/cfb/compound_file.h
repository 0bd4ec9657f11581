#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Compound files (CFB, the container of .msg items): a reader over bytes in memory that is
// bounded against damaged files (loops in allocation chains, chains past the end, sizes
// beyond the file), and a writer of version 3 files with 512-byte sectors.
namespace qm::formats {

struct CfbEntry {
  std::string name;
  bool is_stream = false;
};

// An opened compound file. It refers to the bytes it was opened over; the caller keeps them
// alive while it is used.
class CompoundFile {
 public:
  // Errors name what is damaged ("compound file header is damaged", ...).
  static std::expected<CompoundFile, std::string> open(std::string_view bytes);

  // The direct children of a storage ("" is the root, "/a/b" a nested one), in directory
  // order, at most `max_entries`; nothing when the path names no storage.
  std::optional<std::vector<CfbEntry>> list(std::string_view storage_path,
                                            size_t max_entries = 100000) const;

  // The first `max_bytes` of a stream; nothing when the path names no stream or its data
  // is damaged.
  std::optional<std::string> read(std::string_view stream_path, uint64_t max_bytes) const;

  bool is_stream(std::string_view path) const;
  bool is_storage(std::string_view path) const;

  struct DirEntry {
    std::string name;
    uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    uint32_t left = 0, right = 0, child = 0;
    uint32_t start = 0;
    uint64_t size = 0;
  };

 private:
  std::optional<uint32_t> find(std::string_view path) const;
  std::optional<std::string> read_chain(const std::vector<uint32_t>& table, uint32_t start,
                                        uint64_t size, bool mini, uint64_t max_bytes) const;

  std::string_view bytes_;
  uint32_t sector_size_ = 512;
  uint32_t mini_cutoff_ = 4096;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> mini_fat_;
  std::vector<DirEntry> entries_;
  std::string mini_stream_;
};

// Builds a version 3 compound file in memory.
class CompoundFileWriter {
 public:
  // Paths as for CompoundFile; the parent storage must exist. Errors name the refusal.
  std::expected<void, std::string> create_storage(std::string_view path);
  std::expected<void, std::string> create_stream(std::string_view path, std::string bytes);
  std::expected<std::string, std::string> finish() const;

 private:
  struct Node {
    std::string name;
    bool is_stream = false;
    std::string data;
    std::vector<size_t> children;
  };
  std::optional<size_t> parent_of(std::string_view path, std::string_view& name) const;
  std::expected<size_t, std::string> add(std::string_view path, bool is_stream);
  std::vector<Node> nodes_ = {Node{"Root Entry", false, {}, {}}};
};

}  // namespace qm::formats
