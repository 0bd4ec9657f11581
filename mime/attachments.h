#pragma once

// The attachment list of a parsed message, the names given to parts without one, and
// the writing of a part tree back to MIME text.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "mime/message.h"

namespace qm::mime {

struct ParsedAttachment {
  std::string name;        // display file name, never empty, no path or control characters
  std::string media_type;  // lower case
  std::string data;        // decoded body, or an embedded message written back as MIME
  std::optional<std::string> content_id;
  bool inline_ = false;    // the HTML body refers to it by "cid:"
};

// Every leaf that is neither the main text nor HTML body nor plain body text, and every
// embedded message, in tree order.
std::vector<ParsedAttachment> list_attachments(const MimeMessage& message);
void collect_attachments(const MimePart& part, const MimePart* text_part,
                         const MimePart* html_part,
                         const std::unordered_set<std::string>& referenced, size_t& counter,
                         std::vector<ParsedAttachment>& out);
std::string attachment_name(const MimePart& part, size_t number,
                            std::optional<std::string_view> subject);
std::string_view extension_for_media_type(std::string_view media_type);
// The last path component, trimmed, without trailing dots and control characters;
// "." and ".." become empty.
std::string base_file_name(std::string_view path);
void serialize_part(const MimePart& part, std::string& out);
void write_encoded_body(const MimePart& part, std::string_view bytes, std::string& out);
std::string percent_decode(std::string_view text);

}  // namespace qm::mime
