#include "store/blob_folder.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <cerrno>
#include <vector>

#include "base/ascii.h"
#include "base/fnv.h"
#include "base/log.h"
#include "base/utf8.h"
#include "store/diagnostics.h"
#include "store/durable_file.h"

namespace qm::store {

namespace {

bool is_lower_hex(char c) {
  return base::is_ascii_digit(c) || (c >= 'a' && c <= 'f');
}

std::optional<uint64_t> parse_hex(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) {
    if (!is_lower_hex(c)) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return value;
}

BlobKey key_of(std::string_view bytes, uint32_t probe) {
  return {base::fnv1a64(bytes), bytes.size(), probe};
}

std::expected<std::string, StoreError> write_blob_at(const std::filesystem::path& path,
                                                     const BlobKey& key, std::string_view bytes,
                                                     FileSystem& fs) {
  if (auto folder = create_folders(path.parent_path(), fs); !folder) {
    return std::unexpected(folder.error());
  }
  if (auto written = write_file_atomic(path, bytes, fs); !written) {
    return std::unexpected(written.error());
  }
  return blob_key_text(key);
}

}  // namespace

std::string blob_key_text(const BlobKey& key) {
  if (key.probe == 0) return fmt::format("{:016x}-{:x}", key.hash, key.size);
  return fmt::format("{:016x}-{:x}-{}", key.hash, key.size, key.probe);
}

std::optional<BlobKey> parse_blob_key(std::string_view text) {
  if (text.size() > 48) return std::nullopt;
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '-') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;

  const std::string_view hash = parts[0];
  const std::string_view size = parts[1];
  if (hash.size() != 16 || size.empty() || size.size() > 16) return std::nullopt;
  if (size.size() > 1 && size[0] == '0') return std::nullopt;
  BlobKey key;
  auto hash_value = parse_hex(hash);
  auto size_value = parse_hex(size);
  if (!hash_value || !size_value) return std::nullopt;
  key.hash = *hash_value;
  key.size = *size_value;

  if (parts.size() == 3) {
    const std::string_view probe = parts[2];
    if (probe.empty() || probe.size() > 2 || probe[0] == '0') return std::nullopt;
    uint32_t value = 0;
    for (char c : probe) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > kMaxBlobProbe) return std::nullopt;
    key.probe = value;
  }
  return key;
}

std::filesystem::path blob_path(const std::filesystem::path& profile, const BlobKey& key) {
  const std::string text = blob_key_text(key);
  return profile / "blobs" / text.substr(0, 2) / (text + ".eml");
}

StoreError blob_too_large_error(uint64_t size) {
  return store_io_error(
      io_error(IoKind::InvalidInput,
               fmt::format("blob of {} bytes exceeds the {} byte cap", size, kBlobCap)));
}

std::expected<BlobProbe, StoreError> probe_blob(const std::filesystem::path& profile,
                                                const BlobKey& key, std::string_view bytes,
                                                FileSystem& fs) {
  const std::filesystem::path path = blob_path(profile, key);
  auto st = fs.lstat(path);
  if (!st) {
    if (st.error() == ENOENT) return BlobProbe::Missing;
    return std::unexpected(store_os_error(st.error(), "reading the metadata of", path));
  }
  if (!S_ISREG(st->st_mode) || static_cast<uint64_t>(st->st_size) != bytes.size()) {
    base::log_warn(kStoreTarget, "blob {} has the wrong size; rewriting it", blob_key_text(key));
    return BlobProbe::Mismatch;
  }
  auto stored = read_capped(path, bytes.size(), fs);
  if (!stored) return std::unexpected(stored.error());
  if (!stored->has_value()) return BlobProbe::Missing;
  const std::string& existing = **stored;
  if (existing == bytes) return BlobProbe::Same;
  if (existing.size() == bytes.size() && base::fnv1a64(existing) == key.hash) {
    base::log_warn(kStoreTarget, "blob hash collision on {}; probing", blob_key_text(key));
    return BlobProbe::Collision;
  }
  base::log_warn(kStoreTarget, "blob {} was damaged; rewriting it", blob_key_text(key));
  return BlobProbe::Mismatch;
}

std::expected<std::string, StoreError> put_blob(const std::filesystem::path& profile,
                                                std::string_view bytes, FileSystem& fs) {
  if (bytes.size() > kBlobCap) return std::unexpected(blob_too_large_error(bytes.size()));
  const uint64_t hash = base::fnv1a64(bytes);
  for (uint32_t probe = 0; probe <= kMaxBlobProbe; ++probe) {
    const BlobKey key{hash, bytes.size(), probe};
    auto found = probe_blob(profile, key, bytes, fs);
    if (!found) return std::unexpected(found.error());
    switch (*found) {
      case BlobProbe::Same:
        return blob_key_text(key);
      case BlobProbe::Collision:
        continue;
      case BlobProbe::Missing:
      case BlobProbe::Mismatch:
        return write_blob_at(blob_path(profile, key), key, bytes, fs);
    }
  }
  return std::unexpected(corrupt_error(
      fmt::format("too many blob collisions for {}", blob_key_text(key_of(bytes, 0)))));
}

std::expected<std::string, StoreError> write_blob_file(const std::filesystem::path& profile,
                                                       std::string_view bytes,
                                                       std::optional<std::string_view> current_key,
                                                       FileSystem& fs) {
  if (current_key) {
    auto key = parse_blob_key(*current_key);
    if (key && key->size == bytes.size() && key->hash == base::fnv1a64(bytes)) {
      auto st = fs.lstat(blob_path(profile, *key));
      if (st && S_ISREG(st->st_mode) && static_cast<uint64_t>(st->st_size) == key->size) {
        return std::string(*current_key);
      }
    }
  }
  return put_blob(profile, bytes, fs);
}

std::expected<std::string, StoreError> read_blob(const std::filesystem::path& profile,
                                                 std::string_view key_text, FileSystem& fs) {
  auto key = parse_blob_key(key_text);
  if (!key) {
    return std::unexpected(
        corrupt_error("invalid blob key " + std::string(base::truncate_scalars(key_text, 64))));
  }
  auto stored = read_capped(blob_path(profile, *key), std::min(key->size, kBlobCap), fs);
  if (!stored) return std::unexpected(stored.error());
  if (!stored->has_value()) {
    return std::unexpected(store_io_error(
        io_error(IoKind::NotFound, "blob " + blob_key_text(*key) + " was not found")));
  }
  std::string& bytes = **stored;
  if (bytes.size() != key->size || base::fnv1a64(bytes) != key->hash) {
    return std::unexpected(
        corrupt_error(fmt::format("blob {} does not match its key", blob_key_text(*key))));
  }
  return std::move(bytes);
}

}  // namespace qm::store
