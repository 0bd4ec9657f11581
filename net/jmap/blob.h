#pragma once

// Blob upload and download (RFC 8620 section 6): whole messages move between client and
// server as blobs, each transfer held in memory.

#include <expected>
#include <string>
#include <string_view>

#include "net/jmap/session.h"
#include "net/net_error.h"

namespace qm::net::jmap {

// POSTs the bytes to the upload URL; the new blob's id. Errors: the transport's, Auth for
// 401 and 403, Http for another failed status, Protocol "invalid JSON from {}: {}" or
// "upload response without blobId", and check_credential_origin's.
std::expected<std::string, NetError> jmap_upload(const JmapSession& session, std::string_view body,
                                                 std::string_view content_type);

// GETs a blob from the download URL (every value percent-encoded into the template).
std::expected<std::string, NetError> jmap_download(const JmapSession& session,
                                                   std::string_view blob_id, std::string_view name,
                                                   std::string_view content_type);

}  // namespace qm::net::jmap
