// secrets.json on arbitrary bytes: no crash, every secret taken is a text of the object
// "secrets", and the file written for them reads back as the same secrets.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "engine/secrets/secret_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto secrets =
      engine::parse_secrets_file(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!secrets) return 0;
  for (const auto& [key, secret] : *secrets) {
    if (!base::is_valid_utf8(key) || !base::is_valid_utf8(secret)) std::abort();
  }
  const auto again = engine::parse_secrets_file(engine::serialize_secrets_file(*secrets));
  if (!again || *again != *secrets) std::abort();
  return 0;
}
