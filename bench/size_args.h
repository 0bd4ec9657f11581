#pragma once

// The sizes a benchmark takes as "--items=N[,N...]".

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// When `arg` is `name` followed by comma-separated numbers, they replace `sizes`.
inline void read_sizes_arg(std::string_view arg, std::string_view name,
                           std::vector<size_t>& sizes) {
  if (!arg.starts_with(name)) return;
  sizes.clear();
  const std::string text(arg.substr(name.size()));
  for (const char* at = text.c_str(); *at != '\0';) {
    char* end = nullptr;
    sizes.push_back(std::strtoul(at, &end, 10));
    at = *end == ',' ? end + 1 : end;
    if (end == at && *at != '\0') break;
  }
}
