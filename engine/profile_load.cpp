#include "engine/profile_load.h"

#include "engine/secrets/session_secrets.h"
#include "engine/session.h"
#include "engine/settings/session_settings.h"

namespace qm::engine {

void load_profile(Session& session, const std::filesystem::path& folder) {
  load_session_secrets(session, folder);
  load_settings(session, folder);
  if (session.hooks.refresh_calendar_offset != nullptr) {
    session.hooks.refresh_calendar_offset(session);
  }
}

}  // namespace qm::engine
