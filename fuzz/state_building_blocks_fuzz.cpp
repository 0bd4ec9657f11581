// The building-blocks file on arbitrary text: no crash; a file that reads writes text
// that reads back to the same entries and the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/state/building_blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto file = engine::read_building_blocks_file(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  const auto written = engine::write_building_blocks_file(file->entries);
  if (!written) return 0;  // refused as too deep to read back: never written
  const auto back = engine::read_building_blocks_file(*written);
  if (!back) std::abort();
  const size_t kept = file->entries.size() > engine::kMaxBuildingBlocks ? engine::kMaxBuildingBlocks
                                                                        : file->entries.size();
  if (back->entries.size() != kept) std::abort();
  const auto again = engine::write_building_blocks_file(back->entries);
  if (!again || *again != *written) std::abort();
  for (const engine::BuildingBlock& entry : back->entries) (void)engine::list_style_levels(entry);
  return 0;
}
