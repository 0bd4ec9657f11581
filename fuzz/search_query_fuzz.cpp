// Search texts: no crash; the canonical text reads back to the same tree; matching,
// highlighting and evaluation over a small index stay within their bounds. The same bytes
// are also read as the header block of a raw message for its expiry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "search/evaluate.h"
#include "search/item_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qm::search;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  (void)message_expiry(raw);
  const std::string text = qm::base::to_valid_utf8(raw);
  const Query query = parse_query(text);
  const std::string canonical = query_to_text(query);
  if (qm::base::count_scalars(canonical) <= kMaxQueryChars && !(parse_query(canonical) == query)) {
    std::abort();
  }

  static const ItemFields item = [] {
    ItemFields f;
    f.id = 1;
    f.subject = "Quarterly invoice for the red dog";
    f.from = {{"Ann", "ann@example.com"}};
    f.body = "Straße 東京 x² 2024-05-01 report";
    f.categories = {"Big Deal"};
    f.expires = 1717243200;
    return f;
  }();
  static const SearchIndex index = [] {
    SearchIndex built;
    index_item(built, item);
    return built;
  }();
  QueryContext context;
  context.now = 1717243200;
  context.own_addresses = {"ann@example.com"};
  context.folders = {{0, "Inbox"}};
  const ItemSet set = evaluate_in_scope(index, query, context, {});
  const bool indexed = !set.empty() && (set[0] & 1) != 0;
  if (indexed != query_matches_item(query, item, context)) std::abort();
  if (highlight_terms(query, 0, text).size() > kMaxHighlights) std::abort();
  return 0;
}
