#include "stored/contact.h"

#include <string>
#include <string_view>

#include "base/base64.h"
#include "stored/common.h"

namespace qm::base {
namespace {

// The picture's bytes: written as one line of padded standard Base64, read leniently
// (line breaks, blanks and "=" skipped anywhere, missing padding accepted).
bool read_base64_picture(JsonReader& in, std::string& bytes) {
  if (in.peek() != '"') return fail_invalid_type(in, "a string");
  std::string_view text;
  if (!in.read_string(text)) return false;
  std::optional<std::string> decoded = base64_decode(text);
  if (!decoded) return in.fail("invalid base64 picture");
  bytes = std::move(*decoded);
  return true;
}

bool write_base64_picture(JsonWriter& out, const std::string& bytes) {
  return out.write_string(base64_encode(bytes));
}

}  // namespace

using model::Contact;
using model::ContactPicture;
using model::PostalAddress;

template <>
const StoredType& stored_type<PostalAddress>() {
  static const Record<PostalAddress> type("PostalAddress",
                                          {
                                              field<&PostalAddress::kind>("kind"),
                                              field<&PostalAddress::street>("street"),
                                              field<&PostalAddress::city>("city"),
                                              field<&PostalAddress::region>("region"),
                                              field<&PostalAddress::postal_code>("postal_code"),
                                              field<&PostalAddress::country>("country"),
                                          });
  return type;
}

template <>
const StoredType& stored_type<ContactPicture>() {
  static const Record<ContactPicture> type(
      "ContactPicture", {
                            field<&ContactPicture::mime>("mime"),
                            field<&ContactPicture::data>("data", &stored::base64_picture_type),
                        });
  return type;
}

template <>
const StoredType& stored_type<Contact>() {
  static const Record<Contact> type("Contact",
                                    {
                                        field<&Contact::id>("id"),
                                        field<&Contact::folder>("folder"),
                                        field<&Contact::first_name>("first_name"),
                                        field<&Contact::middle_name>("middle_name"),
                                        field<&Contact::last_name>("last_name"),
                                        field<&Contact::title>("title"),
                                        field<&Contact::suffix>("suffix"),
                                        field<&Contact::file_as>("file_as"),
                                        field<&Contact::company>("company"),
                                        field<&Contact::job_title>("job_title"),
                                        field<&Contact::department>("department"),
                                        field<&Contact::emails>("emails"),
                                        field<&Contact::phones>("phones"),
                                        field<&Contact::addresses>("addresses"),
                                        field<&Contact::web_page>("web_page"),
                                        field<&Contact::im_address>("im_address"),
                                        field<&Contact::birthday>("birthday"),
                                        field<&Contact::notes>("notes"),
                                        field<&Contact::categories>("categories"),
                                        // Keys added later; older files leave them out.
                                        field<&Contact::flag>("flag").defaulted(),
                                        field<&Contact::is_private>("private").defaulted(),
                                        field<&Contact::office>("office").defaulted(),
                                        field<&Contact::profession>("profession").defaulted(),
                                        field<&Contact::manager>("manager").defaulted(),
                                        field<&Contact::assistant>("assistant").defaulted(),
                                        field<&Contact::nickname>("nickname").defaulted(),
                                        field<&Contact::spouse>("spouse").defaulted(),
                                        field<&Contact::anniversary>("anniversary").defaulted(),
                                        field<&Contact::picture>("picture").defaulted(),
                                    });
  return type;
}

}  // namespace qm::base

namespace qm::stored {

const base::StoredType& base64_picture_type() {
  static const base::CustomType<std::string> type(&base::read_base64_picture,
                                                  &base::write_base64_picture);
  return type;
}

}  // namespace qm::stored
