#include "stored/mail_split.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/executor.h"
#include "base/record_internal.h"
#include "model/mail_item.h"
#include "stored/mail_item.h"
#include "stored/mailbox.h"

namespace qm::stored {

namespace {

using Entries = std::vector<std::pair<uint64_t, std::shared_ptr<const model::MailItem>>>;

// One piece of the map: from the map's opening brace (the first) or from the comma before
// an entry, up to the next piece's comma.
struct Piece {
  size_t begin = 0;
  size_t limit = 0;  // where the next piece begins; the text's size for the last
  enum class Outcome { Failed, Reached, Ended } outcome = Outcome::Failed;
  size_t end = 0;  // where the map's closing brace is, when Ended
  Entries entries;
};

// Where, at or after `from`, an entry of an id-keyed map of records plausibly begins: the
// comma of `},"<digits>":{` (or with `]` and `[` for records in their array form). A
// quotation mark followed by a digit opens a string, so the comma and the bracket before
// it stand outside any string; whether the map is the mail map is checked by reading.
size_t next_cut(std::string_view text, size_t from) {
  for (size_t at = text.find(",\"", from); at != std::string_view::npos;
       at = text.find(",\"", at + 1)) {
    if (at == 0 || (text[at - 1] != '}' && text[at - 1] != ']')) continue;
    size_t p = at + 2;
    while (p < text.size() && base::is_ascii_digit(text[p])) ++p;
    if (p == at + 2 || p + 2 >= text.size()) continue;
    if (text[p] == '"' && text[p + 1] == ':' && (text[p + 2] == '{' || text[p + 2] == '[')) {
      return at;
    }
  }
  return std::string_view::npos;
}

// Reads a piece's entries as the map's usual reader would, `budget` levels of nesting
// left inside the map.
void read_piece(std::string_view text, uint32_t budget, bool first_piece, Piece& piece) {
  base::JsonReader in(text.substr(piece.begin), first_piece ? budget + 1 : budget);
  const size_t limit = piece.limit - piece.begin;
  bool first = first_piece;
  bool more = false;
  if (first_piece && (in.peek() != '{' || !in.enter())) return;
  for (;;) {
    if (!first && in.offset() >= limit) {
      if (in.offset() == limit) piece.outcome = Piece::Outcome::Reached;
      return;
    }
    if (!in.next_member(first, more)) return;
    if (!more) {
      piece.outcome = Piece::Outcome::Ended;
      piece.end = piece.begin + in.offset();
      return;
    }
    uint64_t id = 0;
    if (!base::read_id_key(in, false, id) || !in.read_colon()) return;
    auto item = std::make_shared<model::MailItem>();
    if (!read_mail_item(in, *item)) return;
    piece.entries.emplace_back(id, std::move(item));
  }
}

// First finds where the mail map begins, stopping the read there; then hands the entries
// read in pieces to the map found at that place.
class SplitMailReader : public MailMapReader {
 public:
  bool read(base::JsonReader& in, model::RecordMap<model::MailItem>& out) override {
    in.peek();
    const size_t at = in.offset();
    if (!start_) {
      start_ = at;
      return in.fail("stopped where the mail map begins");
    }
    if (at != *start_ || entries_ == nullptr || installed_) return read_mail_map(in, out);
    // The map's entries were cut out of this text, which holds `{}` in its place.
    if (!read_mail_map(in, out)) return false;
    for (Entries* entries : *entries_) {
      for (auto& [id, item] : *entries) out.put(id, std::move(item));
    }
    installed_ = true;
    return true;
  }

  std::optional<size_t> start_;
  std::vector<Entries*>* entries_ = nullptr;
  bool installed_ = false;
};

}  // namespace

bool read_with_split_mail(std::string_view text, uint32_t levels,
                          const std::function<bool(std::string_view)>& read_text,
                          size_t pieces_per_thread, size_t min_size) {
  const size_t threads = base::work_threads();
  if (text.size() < min_size || threads < 2 || levels + 2 >= base::JsonReader::kDepthBudget) {
    return false;
  }
  SplitMailReader hook;
  const MailMapReaderScope scope(hook);
  (void)read_text(text);  // stops at the mail map
  if (!hook.start_ || *hook.start_ >= text.size() || text[*hook.start_] != '{') return false;
  const size_t start = *hook.start_;

  // Cut the rest of the text into pieces of about equal length at entry boundaries.
  const size_t count = threads * pieces_per_thread;
  std::vector<Piece> pieces(1);
  pieces[0].begin = start;
  for (size_t k = 1; k < count; ++k) {
    const size_t target = start + (text.size() - start) / count * k;
    const size_t cut = next_cut(text, std::max(target, pieces.back().begin + 1));
    if (cut == std::string_view::npos) break;
    pieces.back().limit = cut;
    pieces.emplace_back().begin = cut;
  }
  pieces.back().limit = text.size() + 1;
  if (pieces.size() < 2) return false;

  const uint32_t budget = base::JsonReader::kDepthBudget - levels - 1;
  base::run_in_order(
      pieces.size(), threads, pieces.size(),
      [&](size_t k) { read_piece(text, budget, k == 0, pieces[k]); }, [](size_t) { return true; });

  // Each piece holds entries of the mail map only when the one before it stopped right
  // where it begins; the first that meets the map's end is the last.
  std::vector<Entries*> entries;
  size_t end = 0;
  for (Piece& piece : pieces) {
    if (piece.outcome == Piece::Outcome::Failed) return false;
    entries.push_back(&piece.entries);
    if (piece.outcome == Piece::Outcome::Ended) {
      end = piece.end;
      break;
    }
  }
  if (end == 0) return false;

  // The text again with the map emptied; the map read at its place takes the entries.
  std::string rest;
  rest.reserve(start + 2 + (text.size() - end - 1));
  rest.append(text.substr(0, start));
  rest.append("{}");
  rest.append(text.substr(end + 1));
  hook.entries_ = &entries;
  return read_text(rest) && hook.installed_;
}

}  // namespace qm::stored
