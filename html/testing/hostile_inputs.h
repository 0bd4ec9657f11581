#pragma once

// For tests and benchmarks only: HTML built to make a converter slow. Tests run the small
// scale and check the results; the benchmark runs the full scale and reports times.

#include <string>
#include <vector>

namespace qm::html::testing {

enum class HostileScale { Small, Full };

struct HostileInput {
  std::string name;
  std::string html;
};

inline std::vector<HostileInput> hostile_inputs(HostileScale scale) {
  const bool full = scale == HostileScale::Full;
  std::vector<HostileInput> inputs;

  {
    const size_t depth = full ? 300'000 : 3'000;
    std::string html;
    html.reserve(depth * 5 + 1);
    for (size_t i = 0; i < depth; ++i) html += "<div>";
    html += "x";
    inputs.push_back({"nested_divs", std::move(html)});
  }
  {
    // Start tags that are never closed, mixing the ones that make the tree builder search
    // its stack (paragraph closers, list items, headings, links, cells).
    static const char* const kTags[] = {"<b>",  "<div>", "<li>",     "<dd>", "<h2>",
                                        "<p>",  "<a>",   "<table>",  "<td>", "<font>",
                                        "<em>", "<dt>",  "<option>", "<i>",  "<x-y>"};
    const size_t count = full ? 1'000'000 : 10'000;
    std::string html;
    for (size_t i = 0; i < count; ++i) html += kTags[i % std::size(kTags)];
    html += "end";
    inputs.push_back({"unclosed_tags", std::move(html)});
  }
  {
    // One 10 MB link address around 500,000 runs of alternating style.
    const size_t address = full ? 10'000'000 : 100'000;
    const size_t runs = full ? 500'000 : 5'000;
    std::string html = "<a href=\"http://x.test/" + std::string(address, 'a') + "\">";
    for (size_t i = 0; i < runs / 2; ++i) html += "<b>x</b>y";
    html += "</a>";
    inputs.push_back({"long_link_runs", std::move(html)});
  }
  {
    const size_t rows = full ? 1'000 : 10;
    const size_t cells = full ? 100 : 10;
    std::string html = "<table>";
    for (size_t r = 0; r < rows; ++r) {
      html += "<tr>";
      for (size_t c = 0; c < cells; ++c) html += "<td colspan=1000 rowspan=65534>x";
    }
    html += "</table>";
    inputs.push_back({"huge_spans", std::move(html)});
  }
  {
    // CSS well beyond what a sheet takes: the first rule counts, the last comes too late.
    const size_t bytes = full ? 16 * 1024 * 1024 - 64 : 1'200'000;
    std::string html = "<style>p{color:red}";
    size_t i = 0;
    while (html.size() < bytes) html += ".c" + std::to_string(i++ % 5000) + "{color:blue}";
    html += "p{color:green}</style><p>x";
    inputs.push_back({"css_rules", std::move(html)});
  }
  {
    // Quotes, tables and lists nested as deep as the tree allows.
    std::string html;
    for (int i = 0; i < 60; ++i) html += "<blockquote><table><tr><td><ul><li>";
    html += "deep";
    inputs.push_back({"nested_structures", std::move(html)});
  }
  return inputs;
}

}  // namespace qm::html::testing
