#include "proof/address.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/unicode.h"
#include "proof/char_classes.h"

namespace qm::proof {

namespace {

constexpr std::array<std::string_view, 46> kTopLevelDomains = {
    "com", "org",     "net",  "edu",   "gov",       "mil",    "int", "io", "co", "ca",
    "uk",  "us",      "de",   "fr",    "nl",        "be",     "ch",  "at", "au", "nz",
    "jp",  "cn",      "in",   "br",    "es",        "it",     "se",  "no", "dk", "fi",
    "ie",  "pl",      "ru",   "info",  "biz",       "dev",    "app", "ai", "me", "tv",
    "eu",  "example", "test", "local", "localhost", "invalid"};

constexpr std::array<std::string_view, 67> kFileExtensions = {
    "txt",  "pdf",  "doc", "docx", "xls", "xlsx", "ppt", "pptx", "odt", "ods",  "odp",  "rtf",
    "csv",  "tsv",  "zip", "gz",   "tar", "7z",   "rar", "png",  "jpg", "jpeg", "gif",  "bmp",
    "svg",  "webp", "tif", "tiff", "mp3", "mp4",  "wav", "mov",  "avi", "html", "htm",  "xml",
    "json", "yaml", "yml", "toml", "md",  "eml",  "msg", "ics",  "vcf", "exe",  "msi",  "dll",
    "sh",   "bat",  "ps1", "py",   "rs",  "js",   "ts",  "c",    "h",   "cpp",  "java", "log",
    "ini",  "cfg",  "iso", "dmg",  "deb", "rpm",  "apk"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& table, std::string_view entry) {
  return std::find(table.begin(), table.end(), entry) != table.end();
}

bool is_label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Every rule needs one of these characters, so a text without them is no address.
bool may_be_address(std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '.':
      case '/':
      case '\\':
      case '@':
      case ':':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

bool is_host_name(std::string_view text) {
  const std::string_view host = text.substr(0, text.find_first_of("/?:#"));
  size_t labels = 0;
  std::string_view last;
  size_t start = 0;
  for (;;) {
    const size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || !std::all_of(label.begin(), label.end(), is_label_char)) return false;
    ++labels;
    last = label;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels >= 2 && listed(kTopLevelDomains, last);
}

bool looks_like_address(std::string_view text) {
  if (text.empty() || !may_be_address(text)) return false;
  if (any_char(text, is_space)) return false;
  const std::string lower = base::to_lower(text);
  if (lower.find("://") != std::string::npos) return true;
  if (lower.starts_with("www.") || lower.starts_with("mailto:")) return true;

  // Paths, on the text as written.
  const size_t n = text.size();
  if (n != 1 && text[0] == '/' && text.find('/', 1) != std::string_view::npos) return true;
  if (n != 1 && (text.starts_with("~/") || text.starts_with("./"))) return true;
  if (n >= 3 && text.starts_with("../")) return true;
  if (text.starts_with("\\\\")) return true;
  if (n >= 3 && is_ascii_letter(text[0]) && text[1] == ':' && text[2] == '\\') return true;

  const size_t at = lower.rfind('@');
  if (at != std::string::npos) {
    if (at == 0) return false;
    const std::string_view domain = std::string_view(lower).substr(at + 1);
    return domain.find('.') != std::string_view::npos && is_host_name(domain);
  }
  const size_t dot = lower.rfind('.');
  if (dot == std::string::npos) return false;
  if (is_host_name(lower)) return true;
  if (dot == 0) return false;
  return lower[dot - 1] != '.' && listed(kFileExtensions, std::string_view(lower).substr(dot + 1));
}

}  // namespace qm::proof
