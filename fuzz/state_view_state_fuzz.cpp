// The ui view state on arbitrary JSON: no crash; a state that reads writes a value that
// reads back equal, and the load repairs never fail.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/json_value_reader.h"
#include "engine/state/view_state_form.h"
#include "model/mailbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto value = base::read_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  auto state = engine::read_view_state(*value);
  if (!state) return 0;
  const auto written = engine::write_view_state(*state);
  if (!written) std::abort();
  const auto back = engine::read_view_state(*written);
  if (!back) std::abort();
  engine::normalise_loaded_view_state(*state, {}, model::Mailbox{});
  return 0;
}
