#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

#include "formats/format_error.h"

// What kind of file an import was given, by its name or by its first bytes.
namespace qm::formats {

enum class ImportKind { Eml, Mbox, Msg, Ics, Vcf, Csv };

// By the extension of the path's file name (ASCII case ignored).
std::optional<ImportKind> format_from_extension(std::string_view path);

// The bytes callers read for detection: a file's first kImportSniffBytes.
inline constexpr size_t kImportSniffBytes = 65536;

// By content: the compound-file signature, then the first 4096 bytes as text.
std::optional<ImportKind> detect_item_format(std::string_view bytes);

// The kind of a file: by its extension, else by its first kImportSniffBytes, whatever
// its size (a large .msg under an unknown extension is still found). Nothing when neither
// tells; an i/o error when the file cannot be read.
std::expected<std::optional<ImportKind>, FormatError> detect_import_file(
    const std::filesystem::path& path);

// The import action of a kind: "importEml", "importMbox", "importMsg", ...
std::string_view import_action(ImportKind kind);

}  // namespace qm::formats
