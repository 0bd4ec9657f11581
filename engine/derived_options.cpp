#include "engine/derived_options.h"

#include "engine/session.h"

namespace qm::engine {

std::string option_string(const Session& session, std::string_view key) {
  const std::optional<base::JsonValue> value = option_lookup(session, key);
  if (!value || value->as_string() == nullptr) return {};
  return *value->as_string();
}

model::BodyFormat compose_format(const Session& session) {
  const std::string text = option_string(session, "mail.compose.defaultFormat");
  if (text == "plain") return model::BodyFormat::PlainText;
  if (text == "rich") return model::BodyFormat::RichText;
  return model::BodyFormat::Html;
}

model::Importance default_importance(const Session& session) {
  const std::string text = option_string(session, "mail.send.defaultImportance");
  if (text == "low") return model::Importance::Low;
  if (text == "high") return model::Importance::High;
  return model::Importance::Normal;
}

model::Sensitivity default_sensitivity(const Session& session) {
  const std::string text = option_string(session, "mail.send.defaultSensitivity");
  if (text == "personal") return model::Sensitivity::Personal;
  if (text == "private") return model::Sensitivity::Private;
  if (text == "confidential") return model::Sensitivity::Confidential;
  return model::Sensitivity::Normal;
}

}  // namespace qm::engine
