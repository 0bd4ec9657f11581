#pragma once

// The HTML body of an outgoing message with the window's list formats: lists whose format
// CSS can show get a list-style-type, the others lose their markers and get each item's
// label written at the start of the item.

#include <string>
#include <string_view>

#include "compose/compose_window.h"

namespace qm::compose {

// `page` is the body as html::doc_to_html writes it (which escapes every "<" and ">" of
// the content). A page whose lists have no format comes back unchanged.
std::string compose_body_html(const ComposeWindow& window, std::string_view page);

// The paths of every list the HTML writer writes, in the order it opens their tags.
std::vector<BlockPath> html_list_order(const BlockList& blocks);

}  // namespace qm::compose
