#include "stored/mail_item.h"

#include "stored/common.h"
#include "stored/enums.h"
#include "stored/io.h"

namespace qm::base {

using model::AttachmentMeta;
using model::Body;
using model::MailItem;

template <>
const StoredType& stored_type<Body>() {
  static const Record<Body> type("Body", {
                                             field<&Body::format>("format"),
                                             field<&Body::text>("text"),
                                             field<&Body::html>("html"),
                                         });
  return type;
}

template <>
const StoredType& stored_type<AttachmentMeta>() {
  static const Record<AttachmentMeta> type("AttachmentMeta",
                                           {
                                               field<&AttachmentMeta::filename>("filename"),
                                               field<&AttachmentMeta::mime_type>("mime_type"),
                                               field<&AttachmentMeta::size>("size"),
                                               field<&AttachmentMeta::content_id>("content_id"),
                                               field<&AttachmentMeta::is_inline>("inline"),
                                           });
  return type;
}

template <>
const StoredType& stored_type<model::ReplyState>() {
  static const Variant<model::ReplyState> type("ReplyState",
                                               {
                                                   unit("None"),
                                                   newtype<&model::Replied::at>("Replied"),
                                                   newtype<&model::RepliedAll::at>("RepliedAll"),
                                                   newtype<&model::Forwarded::at>("Forwarded"),
                                               });
  return type;
}

template <>
const StoredType& stored_type<MailItem>() {
  static const Record<MailItem> type(
      "MailItem", {
                      field<&MailItem::id>("id"),
                      field<&MailItem::folder>("folder"),
                      field<&MailItem::message_id>("message_id"),
                      field<&MailItem::in_reply_to>("in_reply_to"),
                      field<&MailItem::references>("references"),
                      field<&MailItem::subject>("subject"),
                      field<&MailItem::from>("from"),
                      field<&MailItem::sender>("sender"),
                      field<&MailItem::to>("to"),
                      field<&MailItem::cc>("cc"),
                      field<&MailItem::bcc>("bcc"),
                      field<&MailItem::reply_to>("reply_to"),
                      field<&MailItem::sent>("sent"),
                      field<&MailItem::received>("received"),
                      field<&MailItem::size>("size"),
                      field<&MailItem::read>("read"),
                      field<&MailItem::importance>("importance"),
                      field<&MailItem::sensitivity>("sensitivity"),
                      field<&MailItem::flag>("flag"),
                      field<&MailItem::categories>("categories"),
                      field<&MailItem::attachments>("attachments"),
                      field<&MailItem::preview>("preview"),
                      field<&MailItem::body>("body"),
                      field<&MailItem::is_draft>("is_draft"),
                      field<&MailItem::response>("response"),
                      field<&MailItem::focus>("focus"),
                      field<&MailItem::conversation>("conversation"),
                      field<&MailItem::ignored>("ignored"),
                      field<&MailItem::remote_id>("remote_id"),
                      field<&MailItem::blob>("blob"),
                      // The raw message while the store has not moved it to a blob.
                      field<&MailItem::raw>("raw", &optional_as<std::string, &byte_list_type>),
                  });
  return type;
}

}  // namespace qm::base

namespace qm::stored {

bool read_mail_item(base::JsonReader& in, model::MailItem& out) {
  return base::read_stored(in, out);
}

std::expected<void, base::JsonWriteError> write_mail_item(base::JsonWriter& out,
                                                          const model::MailItem& item) {
  return write_result(out, base::write_stored(out, item));
}

}  // namespace qm::stored
