#include "engine/compose_defaults.h"

#include <utility>

#include "base/unicode.h"
#include "engine/derived_options.h"
#include "engine/session.h"

namespace qm::engine {

namespace {

void apply_new_message_defaults(const Session& session, ComposeWindow& window) {
  if (!window.format) window.format = compose_format(session);
  if (window.importance == model::Importance::Normal) {
    window.importance = default_importance(session);
  }
  if (window.sensitivity == model::Sensitivity::Normal) {
    window.sensitivity = default_sensitivity(session);
  }
  if (!window.body.base.font_family) {
    const std::string family = option_string(session, "mail.compose.fontFamily");
    const std::string_view trimmed = base::trim_white_space(family);
    if (!trimmed.empty()) window.body.base.font_family = std::string(trimmed);
  }
  if (!window.body.base.size_pt) {
    const std::optional<base::JsonValue> size = option_lookup(session, "mail.compose.fontSizePt");
    const std::optional<uint64_t> points = size ? size->as_u64() : std::nullopt;
    if (points && *points > 0) window.body.base.size_pt = static_cast<float>(*points);
  }
  if (!window.language) {
    const std::string language = option_string(session, "language.authoring");
    if (!language.empty() && language != "en-US") window.language = language;
  }
}

}  // namespace

uint64_t compose_defaults(Session& session, ComposeWindow window) {
  if (option_bool(session, "mail.compose.showBcc")) window.show_bcc = true;
  if (option_bool(session, "mail.compose.showFrom")) window.show_from = true;
  if (window.kind != ComposeKind::Draft) {
    if (option_bool(session, "mail.tracking.requestDelivery")) {
      window.request_delivery_receipt = true;
    }
    if (option_bool(session, "mail.tracking.requestRead")) window.request_read_receipt = true;
    if (window.save_sent == SaveSent::Default && !option_bool(session, "mail.save.sentCopies")) {
      window.save_sent = SaveSent::DontSave;
    }
    const bool answer = window.kind == ComposeKind::Reply || window.kind == ComposeKind::ReplyAll ||
                        window.kind == ComposeKind::Forward;
    if (answer && window.inline_reply && option_bool(session, "mail.reply.newWindow")) {
      window.inline_reply = false;
    }
    if (window.kind == ComposeKind::New && !window.source && !window.draft) {
      apply_new_message_defaults(session, window);
    }
  }
  const uint64_t id =
      session.last_compose_id == UINT64_MAX ? UINT64_MAX : session.last_compose_id + 1;
  session.last_compose_id = id;
  window.id = id;
  session.compose_by_id.insert_or_assign(id, std::move(window));
  queue_ui_request(session, ui::ComposeOpened{id});
  return id;
}

}  // namespace qm::engine
