// Content lines and components: no crash; a parsed line written and read again keeps its
// name, group, value and parameter names; a component tree written and read again keeps
// its number of top-level components.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/content/component.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::formats;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto line = parse_content_line(in);
  if (line && in.find_first_of("\r\n") == std::string_view::npos) {
    std::string out;
    write_content_line(*line, out);
    std::string unfolded;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out.compare(i, 3, "\r\n ") == 0) {
        i += 2;
        continue;
      }
      unfolded += out[i];
    }
    unfolded.resize(unfolded.size() - 2);
    const auto again = parse_content_line(unfolded);
    if (!again || again->name != line->name || again->group != line->group ||
        again->value != line->value || again->params.size() != line->params.size()) {
      std::abort();
    }
    for (size_t i = 0; i < line->params.size(); ++i) {
      if (again->params[i].name != line->params[i].name) std::abort();
    }
  }
  const auto components = parse_components(in);
  std::string written;
  for (const Component& c : components) write_component(c, written);
  if (parse_components(written).size() != components.size()) std::abort();
  return 0;
}
