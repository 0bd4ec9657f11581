#include "formats/import_detection.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::formats {

std::optional<ImportKind> format_from_extension(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (name.empty() || name == ".." || dot == std::string_view::npos || dot == 0 ||
      dot + 1 == name.size()) {
    return std::nullopt;
  }
  const std::string_view extension = name.substr(dot + 1);
  if (!base::is_valid_utf8(extension)) return std::nullopt;
  const std::string lower = base::ascii_lower(extension);
  struct Entry {
    std::string_view extension;
    ImportKind kind;
  };
  static constexpr Entry kTable[] = {
      {"eml", ImportKind::Eml},  {"mht", ImportKind::Eml},   {"mhtml", ImportKind::Eml},
      {"mbx", ImportKind::Mbox}, {"mbs", ImportKind::Mbox},  {"mbox", ImportKind::Mbox},
      {"msg", ImportKind::Msg},  {"ics", ImportKind::Ics},   {"ifb", ImportKind::Ics},
      {"vcs", ImportKind::Ics},  {"ical", ImportKind::Ics},  {"icalendar", ImportKind::Ics},
      {"vcf", ImportKind::Vcf},  {"vcard", ImportKind::Vcf}, {"csv", ImportKind::Csv},
  };
  for (const Entry& entry : kTable) {
    if (lower == entry.extension) return entry.kind;
  }
  return std::nullopt;
}

std::optional<ImportKind> detect_item_format(std::string_view bytes) {
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return ImportKind::Msg;
  std::string_view head_bytes = bytes.substr(0, 4096);
  if (head_bytes.starts_with("\xEF\xBB\xBF")) head_bytes.remove_prefix(3);
  const std::string decoded = base::to_valid_utf8(head_bytes);
  const std::string_view text = base::trim_start_white_space(decoded);
  const std::string head = base::ascii_upper(std::string(base::truncate_scalars(text, 16)));
  if (head.starts_with("BEGIN:VCALENDAR")) return ImportKind::Ics;
  if (head.starts_with("BEGIN:VCARD")) return ImportKind::Vcf;
  if (text.starts_with("From ")) return ImportKind::Mbox;
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  const size_t colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    bool header = true;
    for (const char c : line.substr(0, colon)) {
      header = header && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-');
    }
    if (header) return ImportKind::Eml;
  }
  if (line.find_first_of(",;\t") != std::string_view::npos) return ImportKind::Csv;
  return std::nullopt;
}

std::expected<std::optional<ImportKind>, FormatError> detect_import_file(
    const std::filesystem::path& path) {
  if (auto kind = format_from_extension(path.string())) return kind;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(io_error(path.string() + ": " + std::strerror(errno)));
  std::string head(kImportSniffBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) return std::unexpected(io_error(path.string() + ": read failed"));
  head.resize(static_cast<size_t>(in.gcount()));
  return detect_item_format(head);
}

std::string_view import_action(ImportKind kind) {
  switch (kind) {
    case ImportKind::Eml:
      return "importEml";
    case ImportKind::Mbox:
      return "importMbox";
    case ImportKind::Msg:
      return "importMsg";
    case ImportKind::Ics:
      return "importIcs";
    case ImportKind::Vcf:
      return "importVcf";
    case ImportKind::Csv:
      return "importCsv";
  }
  return {};
}

}  // namespace qm::formats
