#pragma once

// The attached files and inline pictures of a message being composed: adding and
// renaming attachments, MIME types from file names, file names from paths, and fresh
// content ids for pictures.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "compose/compose_error.h"
#include "compose/compose_window.h"

namespace qm::compose {

inline constexpr size_t kMaxAttachments = 500;
// The domain of the content ids of inline pictures: reserved, so it never resolves.
inline constexpr std::string_view kContentIdDomain = "quillmere.invalid";

// Appends an attachment under the cleaned name. A given MIME type is used when it is a
// valid type/subtype (lower-cased), else the type comes from the name. Returns its index,
// or "too many attachments" with nothing changed.
std::expected<uint64_t, ComposeError> add_attachment(ComposeWindow& window, std::string_view name,
                                                     std::optional<std::string_view> mime_type,
                                                     std::string data);

// Renames an attachment (the type follows the new extension when the table knows it) and
// returns the cleaned name; "the new name is empty" or "no such attachment" otherwise.
std::expected<std::string, ComposeError> rename_attachment(ComposeWindow& window, uint64_t index,
                                                           std::string_view new_name);

// The type for the extension after the last ".", compared in ASCII lower case;
// "application/octet-stream" when unknown.
std::string mime_type_for_extension(std::string_view file_name);

// The last part of a path ("/" or "\" separated) with control characters and
// " * : < > ? | made "_", trimmed, trailing dots removed, at most 255 characters (the
// extension kept); `fallback` when nothing is left.
std::string file_name_from_path(std::string_view path, std::string_view fallback);

// 1 to 127 ASCII letters, digits and ! # $ & - ^ _ . +
bool is_mime_token(std::string_view text);

// "image<NNN>.c<window id>@" kContentIdDomain, the lowest N from one more than the number
// of inline pictures that none of them uses.
std::string unique_image_cid(const ComposeWindow& window);

}  // namespace qm::compose
