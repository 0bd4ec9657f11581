// A folder's stored view definition on arbitrary text: no crash; a definition that reads
// writes text that reads back equal, and normalising it twice changes nothing more.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/state/mail_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm;
  const auto view =
      engine::read_mail_view(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!view) return 0;
  const auto written = engine::write_mail_view(*view);
  if (!written) std::abort();
  const auto back = engine::read_mail_view(*written);
  if (!back || !(*back == *view)) std::abort();
  const engine::MailView normal = engine::normalise_mail_view(*view);
  if (!(engine::normalise_mail_view(normal) == normal)) std::abort();
  return 0;
}
