// Compound files: no crash, no endless walk and no huge allocation on damaged input.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/cfb/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const auto file = CompoundFile::open(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  std::vector<std::string> pending = {""};
  for (size_t visited = 0; !pending.empty() && visited < 64; ++visited) {
    const std::string path = pending.back();
    pending.pop_back();
    const auto entries = file->list(path);
    if (!entries) continue;
    for (const CfbEntry& entry : *entries) {
      const std::string child = path + "/" + entry.name;
      if (entry.is_stream) {
        (void)file->read(child, 1 << 20);
      } else {
        pending.push_back(child);
      }
    }
  }
  return 0;
}
