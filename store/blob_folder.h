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

// The largest raw message the blob folder keeps.
inline constexpr uint64_t kBlobCap = 67108864;
// The highest probe tried after hash collisions.
inline constexpr uint32_t kMaxBlobProbe = 64;

// The content key of one raw message: its FNV-1a 64 hash, its length, and the probe that
// tells apart different messages of equal hash and length.
struct BlobKey {
  uint64_t hash = 0;
  uint64_t size = 0;
  uint32_t probe = 0;

  friend bool operator==(const BlobKey&, const BlobKey&) = default;
};

// "<16 lowercase hex digits of hash>-<size in hex>", then "-<probe>" when the probe is
// above 0: the text stored in a mail item's `blob` field.
std::string blob_key_text(const BlobKey& key);

// Accepts exactly the texts blob_key_text produces; anything else is none.
std::optional<BlobKey> parse_blob_key(std::string_view text);

// <profile>/blobs/<first two hex digits>/<key text>.eml
std::filesystem::path blob_path(const std::filesystem::path& profile, const BlobKey& key);

// Io "blob of <n> bytes exceeds the <cap> byte cap".
StoreError blob_too_large_error(uint64_t size);

// What the file under one probe's key holds, compared with a message of that key's hash
// and length.
enum class BlobProbe {
  Missing,    // no file: the message may be written there
  Same,       // exactly the message
  Collision,  // another message of the same hash and length: try the next probe
  Mismatch,   // anything else (wrong length, damaged, not a regular file): rewrite it
};

// Looks at the file of `key`, which must be the bytes' own hash and length with some
// probe. Logs put_blob's warnings for a collision and a mismatch.
std::expected<BlobProbe, StoreError> probe_blob(const std::filesystem::path& profile,
                                                const BlobKey& key, std::string_view bytes,
                                                FileSystem& fs = default_file_system());

// Stores the bytes under their content key, or finds them already stored, and returns the
// key text. A file under the key that does not hold exactly these bytes is rewritten; a
// true collision moves on to the next probe. More than kBlobCap bytes is an Io error.
std::expected<std::string, StoreError> put_blob(const std::filesystem::path& profile,
                                                std::string_view bytes,
                                                FileSystem& fs = default_file_system());

// Like put_blob, but first trusts `current_key` when it is the bytes' own key and its file
// is a regular file of the right length (the file is not read).
std::expected<std::string, StoreError> write_blob_file(const std::filesystem::path& profile,
                                                       std::string_view bytes,
                                                       std::optional<std::string_view> current_key,
                                                       FileSystem& fs = default_file_system());

// The bytes stored under a key text. Corrupt when the text is not a key or the file does
// not match it; Io "blob <key> was not found" when the file is missing.
std::expected<std::string, StoreError> read_blob(const std::filesystem::path& profile,
                                                 std::string_view key_text,
                                                 FileSystem& fs = default_file_system());

}  // namespace qm::store
