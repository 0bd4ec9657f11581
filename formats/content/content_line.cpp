#include "formats/content/content_line.h"

#include "base/unicode.h"
#include "base/utf8.h"
#include "formats/text/escapes.h"

namespace qm::formats {
namespace {

std::string upper_trimmed(std::string_view text) {
  return base::ascii_upper(base::trim_white_space(text));
}

}  // namespace

std::optional<ContentLine> parse_content_line(std::string_view line) {
  size_t pos = line.find_first_of(":;");
  if (pos == std::string_view::npos) return std::nullopt;
  const std::string_view full_name = base::trim_white_space(line.substr(0, pos));
  if (full_name.empty()) return std::nullopt;
  ContentLine out;
  if (const size_t dot = full_name.find('.'); dot != std::string_view::npos) {
    out.group = std::string(full_name.substr(0, dot));
    out.name = base::ascii_upper(full_name.substr(dot + 1));
  } else {
    out.name = base::ascii_upper(full_name);
  }
  char delimiter = line[pos];
  while (delimiter == ';') {
    const size_t start = pos + 1;
    const size_t found = line.find_first_of(":;=", start);
    if (found == std::string_view::npos) return std::nullopt;
    ContentParam param{upper_trimmed(line.substr(start, found - start)), {}};
    delimiter = line[found];
    pos = found;
    if (delimiter != '=') {
      if (!param.name.empty() && out.params.size() < kMaxParamsPerLine) {
        const bool encoding =
            param.name == "B" || param.name == "BASE64" || param.name == "QUOTED-PRINTABLE";
        out.params.push_back({encoding ? "ENCODING" : "TYPE", {param.name}});
      }
      continue;
    }
    // Values, separated by commas, until a colon or semicolon ends the parameter.
    while (true) {
      const size_t value_start = pos + 1;
      std::string value;
      size_t after = 0;
      if (value_start < line.size() && line[value_start] == '"') {
        const size_t close = line.find('"', value_start + 1);
        if (close == std::string_view::npos) return std::nullopt;
        value = unescape_param_value(line.substr(value_start + 1, close - value_start - 1));
        after = line.find_first_of(":;,", close + 1);
      } else {
        after = line.find_first_of(":;,", value_start);
        if (after != std::string_view::npos) {
          value = unescape_param_value(
              base::trim_white_space(line.substr(value_start, after - value_start)));
        }
      }
      if (after == std::string_view::npos) return std::nullopt;
      if (param.values.size() < kMaxValuesPerParam) param.values.push_back(std::move(value));
      pos = after;
      delimiter = line[after];
      if (delimiter != ',') break;
    }
    if (out.params.size() < kMaxParamsPerLine) out.params.push_back(std::move(param));
  }
  out.value = std::string(line.substr(pos + 1));
  return out;
}

void write_content_line(const ContentLine& line, std::string& out) {
  std::string text;
  if (line.group) {
    text += *line.group;
    text += '.';
  }
  text += line.name;
  for (const ContentParam& param : line.params) {
    text += ';';
    text += param.name;
    text += '=';
    for (size_t i = 0; i < param.values.size(); ++i) {
      if (i > 0) text += ',';
      text += escape_param_value(param.values[i]);
    }
  }
  text += ':';
  text += line.value;

  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = base::utf8_length_at(text, i);
    if (count + length > 75) {
      out += "\r\n ";
      count = 1;
    }
    out.append(text, i, length);
    count += length;
    i += length;
  }
  out += "\r\n";
}

std::optional<std::string_view> property_param(const ContentLine& line, std::string_view name) {
  for (const ContentParam& param : line.params) {
    if (!param.values.empty() && base::equals_ignore_ascii_case(param.name, name)) {
      return std::string_view(param.values.front());
    }
  }
  return std::nullopt;
}

ContentLine new_content_line(std::string name,
                             std::vector<std::pair<std::string, std::string>> params,
                             std::string value) {
  ContentLine line{std::move(name), {}, std::move(value), std::nullopt};
  line.params.reserve(params.size());
  for (auto& [key, param_value] : params) {
    line.params.push_back({std::move(key), {std::move(param_value)}});
  }
  return line;
}

}  // namespace qm::formats
