// Blob keys from stored records: a text reads as a key exactly when the key writes back
// as that same text, and the key of any bytes reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/fnv.h"
#include "store/blob_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::store;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto key = parse_blob_key(text)) {
    if (blob_key_text(*key) != text || key->probe > kMaxBlobProbe) std::abort();
    const std::filesystem::path path = blob_path("/p", *key);
    if (path.parent_path().parent_path() != "/p/blobs") std::abort();  // never outside
  }
  for (uint32_t probe : {0u, 1u, kMaxBlobProbe}) {
    const BlobKey own{qm::base::fnv1a64(text), size, probe};
    if (parse_blob_key(blob_key_text(own)) != own) std::abort();
  }
  return 0;
}
