#include "formats/text/unfold.h"

#include "base/unicode.h"
#include "formats/text/text_bytes.h"

namespace qm::formats {

std::vector<std::string> unfold_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    size_t next = end + 1;
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      next = end + 2;
    }
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      if (lines.back().size() <= kMaxLogicalLineBytes - 1) lines.back().append(line.substr(1));
    } else if (!base::trim_white_space(line).empty()) {
      if (lines.size() >= kMaxLogicalLines) break;
      lines.emplace_back(line);
    }
    if (end == text.size()) break;
    pos = next;
  }
  for (std::string& line : lines) {
    if (line.size() > kMaxLogicalLineBytes) line = take_chars(line, kMaxLogicalLineBytes);
  }
  return lines;
}

}  // namespace qm::formats
