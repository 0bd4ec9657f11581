#pragma once

// Typed values of options whose text steers behaviour in more than a yes/no way. Each
// reads the option through option_lookup and never fails: an odd or missing value gives
// the fallback named.

#include <cstdint>
#include <optional>
#include <string>

#include "model/mail_item.h"

namespace qm::engine {

struct Session;

// The option's text; empty when it is not a text.
std::string option_string(const Session& session, std::string_view key);

// mail.compose.defaultFormat: "plain" plain text, "rich" rich text, else HTML.
model::BodyFormat compose_format(const Session& session);
// mail.send.defaultImportance: "low" Low, "high" High, else Normal.
model::Importance default_importance(const Session& session);
// mail.send.defaultSensitivity: "personal", "private", "confidential", else Normal.
model::Sensitivity default_sensitivity(const Session& session);

}  // namespace qm::engine
