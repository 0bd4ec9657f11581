#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::html {

// The scheme of an address, lower-cased: what stands before its first ":" once spaces and
// control characters are ignored (so "java script:" has the scheme "javascript"). Nothing
// when the address has no valid scheme, as for relative addresses.
std::optional<std::string> url_scheme(std::string_view address);

// The trimmed address when it may stay a link: relative addresses and the schemes http,
// https, mailto, ftp, tel, sms, cid, news and webcal. Nothing for every other scheme
// (javascript, data, file...) and for an empty address.
std::optional<std::string> filter_link_href(std::string_view address);

// The trimmed address when the image may be shown: relative addresses, cid, http, https
// and data addresses of an image media type.
std::optional<std::string> filter_image_src(std::string_view address);

}  // namespace qm::html
