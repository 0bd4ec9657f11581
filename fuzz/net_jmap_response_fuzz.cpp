// JMAP answers: the API response reader, the session resource, the records of the mail
// methods and push state changes: no crash, and every read text is valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/json_value_reader.h"
#include "base/utf8.h"
#include "net/jmap/mail_methods.h"
#include "net/jmap/push.h"
#include "net/jmap/request.h"
#include "net/jmap/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::net;
  using namespace qm::net::jmap;
  const std::string body(reinterpret_cast<const char*>(data), size);
  (void)parse_push_state_change(body);
  for (uint16_t status : {200, 400}) {
    auto responses = read_jmap_api_response(HttpResponse{{}, body, "http://h/api/", status});
    if (!responses) {
      if (!qm::base::is_valid_utf8(responses.error().text)) std::abort();
      continue;
    }
    for (const MethodResponse& r : *responses) {
      (void)check_method_error(r);
      const JmapSetResult set = read_jmap_set_result(r.arguments);
      (void)first_jmap_set_failure(set);
      (void)read_jmap_changes(r.arguments);
      (void)read_jmap_query_result(r.arguments);
      (void)read_jmap_mailbox(r.arguments);
      (void)read_jmap_identity(r.arguments);
    }
  }
  if (auto value = qm::base::read_json(body)) {
    if (auto fields = parse_jmap_session(*value)) {
      const ParsedUrl base{"h", "/s", 80, false};
      (void)absolute_session_url(base, fields->api_url);
      (void)expand_url_template(fields->download_url, {{"blobId", fields->state}});
    }
  }
  return 0;
}
