#include "engine/views/view_rules.h"

#include "engine/state/mail_view.h"

namespace qm::engine {

std::optional<CustomFilter> view_custom_filter(const Session& session, model::FolderId folder) {
  return mail_view_of_folder(session, folder).filter;
}

std::vector<FormatRule> view_format_rules(const Session& session, model::FolderId folder) {
  MailView view = mail_view_of_folder(session, folder);
  if (view.rules) return std::move(*view.rules);
  return default_format_rules();
}

}  // namespace qm::engine
