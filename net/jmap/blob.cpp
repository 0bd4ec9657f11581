#include "net/jmap/blob.h"

namespace qm::net::jmap {
namespace {

// A request to one of the session's URLs: only to the session's own origin, and 401 or 403
// as Auth, any other failed status as Http.
std::expected<HttpResponse, NetError> blob_request(const JmapSession& session,
                                                   std::string_view method, const std::string& url,
                                                   HttpHeaders headers,
                                                   std::optional<std::string_view> body) {
  if (auto origin = check_credential_origin(session, url); !origin)
    return std::unexpected(std::move(origin.error()));
  headers.insert(headers.begin(), {"Authorization", jmap_authorization(session.credentials)});
  auto response = http_request(session.http, method, url, headers, body);
  if (!response) return std::unexpected(std::move(response.error()));
  auto checked = check_jmap_auth_status(std::move(*response));
  if (!checked) return std::unexpected(std::move(checked.error()));
  return check_http_status(std::move(*checked));
}

}  // namespace

std::expected<std::string, NetError> jmap_upload(const JmapSession& session, std::string_view body,
                                                 std::string_view content_type) {
  const std::string url =
      expand_url_template(session.upload_url, {{"accountId", session.account_id}});
  auto response = blob_request(
      session, "POST", url,
      {{"Content-Type", std::string(content_type)}, {"Accept", "application/json"}}, body);
  if (!response) return std::unexpected(std::move(response.error()));
  auto value = response_json(*response);
  if (!value) return std::unexpected(std::move(value.error()));
  const base::JsonValue* blob_id = value->as_object() ? value->find("blobId") : nullptr;
  if (blob_id == nullptr || blob_id->as_string() == nullptr)
    return std::unexpected(net_error(NetErrorKind::Protocol, "upload response without blobId"));
  return *blob_id->as_string();
}

std::expected<std::string, NetError> jmap_download(const JmapSession& session,
                                                   std::string_view blob_id, std::string_view name,
                                                   std::string_view content_type) {
  const std::string url =
      expand_url_template(session.download_url, {{"accountId", session.account_id},
                                                 {"blobId", std::string(blob_id)},
                                                 {"name", std::string(name)},
                                                 {"type", std::string(content_type)}});
  auto response = blob_request(session, "GET", url, {}, std::nullopt);
  if (!response) return std::unexpected(std::move(response.error()));
  return std::move(response->body);
}

}  // namespace qm::net::jmap
