#include "compose/attachments.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/unicode.h"
#include "base/utf8.h"

namespace qm::compose {
namespace {

// Extension and MIME type; sorted by extension for the lookup.
constexpr auto kTypes = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"3mf", "model/3mf"},
    {"7z", "application/x-7z-compressed"},
    {"aac", "audio/aac"},
    {"asc", "application/pgp-keys"},
    {"avi", "video/x-msvideo"},
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"bz2", "application/x-bzip2"},
    {"c", "text/plain"},
    {"cer", "application/pkix-cert"},
    {"cpp", "text/plain"},
    {"crt", "application/x-x509-ca-cert"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"dot", "application/msword"},
    {"dotx", "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
    {"emf", "image/emf"},
    {"eml", "message/rfc822"},
    {"epub", "application/epub+zip"},
    {"flac", "audio/flac"},
    {"gif", "image/gif"},
    {"glb", "model/gltf-binary"},
    {"gltf", "model/gltf+json"},
    {"gz", "application/gzip"},
    {"h", "text/plain"},
    {"heic", "image/heic"},
    {"heif", "image/heif"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"ical", "text/calendar"},
    {"ico", "image/x-icon"},
    {"ics", "text/calendar"},
    {"java", "text/plain"},
    {"jpe", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"log", "text/plain"},
    {"m4a", "audio/mp4"},
    {"m4v", "video/mp4"},
    {"markdown", "text/markdown"},
    {"md", "text/markdown"},
    {"mht", "message/rfc822"},
    {"mhtml", "message/rfc822"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"mjs", "text/javascript"},
    {"mkv", "video/x-matroska"},
    {"mov", "video/quicktime"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"mpeg", "video/mpeg"},
    {"mpg", "video/mpeg"},
    {"msg", "application/vnd.ms-outlook"},
    {"obj", "model/obj"},
    {"odp", "application/vnd.oasis.opendocument.presentation"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"oga", "audio/ogg"},
    {"ogg", "audio/ogg"},
    {"ogv", "video/ogg"},
    {"opus", "audio/opus"},
    {"otf", "font/otf"},
    {"p7m", "application/pkcs7-mime"},
    {"p7s", "application/pkcs7-signature"},
    {"pdf", "application/pdf"},
    {"pgp", "application/pgp-encrypted"},
    {"png", "image/png"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"py", "text/x-python"},
    {"rar", "application/vnd.rar"},
    {"rs", "text/plain"},
    {"rtf", "application/rtf"},
    {"sh", "application/x-sh"},
    {"sql", "application/sql"},
    {"stl", "model/stl"},
    {"svg", "image/svg+xml"},
    {"tar", "application/x-tar"},
    {"text", "text/plain"},
    {"tgz", "application/gzip"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"toml", "application/toml"},
    {"ts", "text/plain"},
    {"tsv", "text/tab-separated-values"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain"},
    {"vcard", "text/vcard"},
    {"vcf", "text/vcard"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webp", "image/webp"},
    {"wmf", "image/wmf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"xls", "application/vnd.ms-excel"},
    {"xlsm", "application/vnd.ms-excel.sheet.macroenabled.12"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"xml", "application/xml"},
    {"xz", "application/x-xz"},
    {"yaml", "application/yaml"},
    {"yml", "application/yaml"},
    {"zip", "application/zip"},
    {"zst", "application/zstd"},
});
static_assert(kTypes.size() == 108);

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr size_t kMaxNameChars = 255;
constexpr size_t kMaxExtensionChars = 16;

bool is_replaced(char32_t c) {
  return base::is_control(c) || c == U'"' || c == U'*' || c == U':' || c == U'<' || c == U'>' ||
         c == U'?' || c == U'|';
}

// Without white space around it and without dots at its end, repeated until neither is
// left, so that a name of dots and blanks comes out empty.
std::string_view trim_name(std::string_view text) {
  while (true) {
    const std::string_view trimmed = base::trim_white_space(text);
    if (trimmed.empty() || trimmed.back() != '.') return trimmed;
    text = trimmed.substr(0, trimmed.size() - 1);
  }
}

std::optional<std::string> valid_mime_type(std::string_view given) {
  const std::string_view type = base::trim_white_space(given);
  const size_t slash = type.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  if (!is_mime_token(type.substr(0, slash)) || !is_mime_token(type.substr(slash + 1))) {
    return std::nullopt;
  }
  return base::ascii_lower(type);
}

}  // namespace

std::expected<uint64_t, ComposeError> add_attachment(ComposeWindow& window, std::string_view name,
                                                     std::optional<std::string_view> mime_type,
                                                     std::string data) {
  if (window.attachments.size() >= kMaxAttachments) {
    return std::unexpected(ComposeError{"too many attachments"});
  }
  std::string filename = file_name_from_path(name, "attachment");
  std::optional<std::string> type = mime_type ? valid_mime_type(*mime_type) : std::nullopt;
  if (!type) type = mime_type_for_extension(filename);
  window.attachments.push_back({std::move(filename), std::move(*type), std::move(data)});
  window.dirty = true;
  return window.attachments.size() - 1;
}

std::expected<std::string, ComposeError> rename_attachment(ComposeWindow& window, uint64_t index,
                                                           std::string_view new_name) {
  if (base::trim_white_space(new_name).empty()) {
    return std::unexpected(ComposeError{"the new name is empty"});
  }
  std::string filename = file_name_from_path(new_name, "attachment");
  if (index >= window.attachments.size()) {
    return std::unexpected(ComposeError{"no such attachment"});
  }
  ComposeAttachment& attachment = window.attachments[index];
  if (std::string type = mime_type_for_extension(filename); type != kOctetStream) {
    attachment.mime_type = std::move(type);
  }
  attachment.filename = filename;
  window.dirty = true;
  return filename;
}

std::string mime_type_for_extension(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::string(kOctetStream);
  const std::string extension = base::ascii_lower(file_name.substr(dot + 1));
  const auto it =
      std::lower_bound(kTypes.begin(), kTypes.end(), std::string_view(extension),
                       [](const auto& entry, std::string_view e) { return entry.first < e; });
  if (extension.empty() || it == kTypes.end() || it->first != extension) {
    return std::string(kOctetStream);
  }
  return std::string(it->second);
}

std::string file_name_from_path(std::string_view path, std::string_view fallback) {
  const size_t sep = path.find_last_of("/\\");
  const std::string_view last = sep == std::string_view::npos ? path : path.substr(sep + 1);
  std::string cleaned;
  for (size_t pos = 0; pos < last.size();) {
    const char32_t c = base::decode_utf8(last, pos);
    base::append_utf8(cleaned, is_replaced(c) ? U'_' : c);
  }
  const std::string_view name = trim_name(cleaned);
  if (name.empty()) return std::string(fallback);
  const size_t chars = base::count_scalars(name);
  if (chars < kMaxNameChars + 1) return std::string(name);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view extension = name.substr(dot + 1);
    const size_t e = base::count_scalars(extension);
    if (e <= kMaxExtensionChars) {
      return std::string(base::truncate_scalars(name, kMaxNameChars - e - 1)) + "." +
             std::string(extension);
    }
  }
  return std::string(base::truncate_scalars(name, kMaxNameChars - 1));
}

bool is_mime_token(std::string_view text) {
  if (text.empty() || text.size() > 127) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
  });
}

std::string unique_image_cid(const ComposeWindow& window) {
  const uint64_t c = window.inline_images.size();
  for (uint64_t n = c + 1;; ++n) {
    std::string id = fmt::format("image{:03}.c{}@{}", n, window.id, kContentIdDomain);
    const bool used = std::any_of(window.inline_images.begin(), window.inline_images.end(),
                                  [&](const InlineImage& image) { return image.content_id == id; });
    if (!used || n >= 2 * c + 1) return id;
  }
}

}  // namespace qm::compose
