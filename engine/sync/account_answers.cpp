#include "engine/sync/account_answers.h"

namespace qm::engine {

namespace {

base::JsonValue text_or_null(const std::optional<std::string>& text) {
  return text ? base::JsonValue(*text) : base::JsonValue();
}

}  // namespace

base::JsonValue oauth_status_json(const OAuthSignInState& state, model::AccountId account) {
  return base::JsonObject{
      {"account", account},
      {"authUrl", text_or_null(state.auth_url)},
      {"error", text_or_null(state.error)},
      {"flow", state.flow},
      {"provider", state.provider},
      {"status", state.status},
      {"userCode", text_or_null(state.user_code)},
      {"verificationUri", text_or_null(state.verification_uri)},
      {"verificationUriComplete", text_or_null(state.verification_uri_complete)}};
}

base::JsonValue account_test_result_json(base::JsonValue status) {
  if (status.as_object() == nullptr) return status;
  const base::JsonValue* incoming = status.find("incomingOk");
  const base::JsonValue* outgoing = status.find("outgoingOk");
  const bool incoming_ok = incoming != nullptr && incoming->as_bool() == true;
  const bool outgoing_ok =
      outgoing == nullptr || outgoing->is_null() || outgoing->as_bool() == true;
  base::JsonObject object = *status.as_object();
  object.set("ok", incoming_ok && outgoing_ok);
  return object;
}

}  // namespace qm::engine
