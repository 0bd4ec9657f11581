#pragma once

// The parsed form of an Internet message: a tree of parts with their headers, content
// types and transfer-decoded bodies, and the parser that builds it. Parsing never fails
// on damaged structure; it degrades to a plainer tree within fixed limits.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "mime/error.h"

namespace qm::mime {

// One header field: the name as written, the value unfolded and trimmed of spaces and
// tabs, encoded words left in place.
struct Header {
  std::string name;
  std::string value;

  friend bool operator==(const Header&, const Header&) = default;
};

using Params = std::vector<std::pair<std::string, std::string>>;

struct ContentType {
  std::string media_type;  // "type/subtype", ASCII lower case, always a valid token pair
  Params params;           // names lower case, continuations joined, values decoded

  friend bool operator==(const ContentType&, const ContentType&) = default;
};

enum class Disposition { Unspecified, Inline, Attachment };

struct MimeMessage;
struct MimePart;

struct PartBody {
  struct Single {
    std::string bytes;  // the body after transfer decoding
  };
  struct Multipart {
    std::vector<MimePart> parts;  // preamble and epilogue dropped
  };
  struct Message {
    std::shared_ptr<const MimeMessage> message;  // never null; immutable once parsed
  };
  std::variant<Single, Multipart, Message> value;
};

struct MimePart {
  std::vector<Header> headers;  // at most 10,000
  ContentType content_type;
  Disposition disposition = Disposition::Unspecified;
  std::optional<std::string> filename;    // trimmed, never empty when present
  std::optional<std::string> content_id;  // without brackets and white space, never empty
  PartBody body;
};

struct MimeMessage {
  MimePart root;
  std::vector<Header> headers;  // a copy of root.headers
};

// State threaded through one parse, embedded messages included.
struct ParseBudget {
  uint64_t parts_seen = 0;
  uint64_t nested_bytes_left = 67'108'864;
};

inline constexpr size_t kMaxMessageBytes = 67'108'864;
inline constexpr size_t kMaxHeaders = 10'000;
inline constexpr int kMaxDepth = 32;
inline constexpr uint64_t kMaxParts = 2'000;

// Stored, received and imported messages enter here: TooLarge above 64 MiB, Malformed
// "empty message" when no byte other than ASCII white space is present.
std::expected<MimeMessage, MimeError> parse_raw_message(std::string_view raw);
// Parses anything; callers taking outside input make the checks above first.
MimeMessage parse_message(std::string_view raw);
// Only the top-level header section, for callers that need no body.
std::vector<Header> parse_message_headers(std::string_view raw);

MimePart build_part_tree(std::string_view entity, int depth, ParseBudget& budget,
                         const ContentType& default_type);

struct HeaderSection {
  std::vector<Header> headers;
  size_t body_offset = 0;
};
HeaderSection parse_header_section(std::string_view entity);
void push_header(std::vector<Header>& headers, std::string_view name, std::string_view raw_value);

ContentType parse_content_type(std::string_view value);
std::pair<Disposition, Params> parse_disposition(std::string_view value);
std::string parse_content_id(std::string_view value);

// Byte ranges (offset, length) of the parts of a multipart body; nothing when the
// boundary is unusable or no delimiter line occurs.
std::optional<std::vector<std::pair<size_t, size_t>>> split_multipart_body(
    std::string_view body, std::optional<std::string_view> boundary);

ContentType default_content_type();
// The first parameter whose name equals `name` ignoring ASCII case.
std::optional<std::string_view> content_type_param(const ContentType& type, std::string_view name);
// The first header of that name (ASCII case ignored), or null.
const Header* find_header(const std::vector<Header>& headers, std::string_view name);

// Every part of the tree in pre-order; an embedded message's root follows its part.
std::vector<const MimePart*> walk_parts(const MimePart& part);
// The main text/plain (want_html false) or text/html part, or null.
const MimePart* find_text_part(const MimePart& part, bool want_html);
const MimePart* find_text_part(const MimeMessage& message, bool want_html);

}  // namespace qm::mime
