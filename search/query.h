#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "search/item_fields.h"

// The parsed form of a search text: a tree of AND, OR and NOT over leaf terms. Relative
// dates stay symbolic in the tree; they are turned into days when a query is evaluated.
namespace qm::search {

// Search texts are bounded: characters read, leaf terms kept, groups nested.
inline constexpr size_t kMaxQueryChars = 2000;
inline constexpr size_t kMaxQueryTerms = 128;
inline constexpr size_t kMaxQueryDepth = 24;

// Which text fields a Text or Me term looks at.
enum class TextField : uint8_t {
  Any = 0,
  From = 1,
  To = 2,
  Cc = 3,
  ToCc = 4,
  Participants = 5,
  Subject = 6,
  Body = 7,
  Attachments = 8,
};

// The field bits (item_fields.h) a text field selects.
uint8_t text_field_mask(TextField field);

// The kind named by a field word; the first word of each kind is its canonical name.
enum class SearchField : uint8_t {
  From = 0,
  To = 1,
  Cc = 2,
  ToCc = 3,
  Participants = 4,
  Subject = 5,
  Body = 6,
  Attachments = 7,
  Category = 8,
  Folder = 9,
  HasAttachments = 10,
  IsRead = 11,
  IsFlagged = 12,
  Importance = 13,
  Received = 14,
  Sent = 15,
  Size = 16,
  Kind = 17,
  Expires = 18,
};

// The words of a text term: consecutive tokens of one field text, the last one also as a
// beginning of its token when `prefix` is set.
struct TextMatch {
  std::string text;                // as typed, trimmed of white space
  std::vector<std::string> words;  // the tokens of text, at least one
  bool phrase = false;             // came from double quotes
  bool prefix = false;             // every unquoted word; a phrase ending in "*"

  friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

enum class NamedDate : uint8_t {
  Today,
  Yesterday,
  Tomorrow,
  ThisWeek,
  LastWeek,
  NextWeek,
  ThisMonth,
  LastMonth,
  NextMonth,
  ThisYear,
  LastYear,
  NextYear,
};
enum class DateUnit : uint8_t { Day = 0, Week = 1, Month = 2, Year = 3 };

inline constexpr uint32_t kMaxAgoCount = 100000;

struct AbsoluteDate {
  int64_t day = 0;  // days since 1970-01-01
  friend bool operator==(const AbsoluteDate&, const AbsoluteDate&) = default;
};
struct AgoDate {
  DateUnit unit = DateUnit::Day;
  uint32_t count = 0;  // at most kMaxAgoCount
  friend bool operator==(const AgoDate&, const AgoDate&) = default;
};
using DateValue = std::variant<AbsoluteDate, NamedDate, AgoDate>;

enum class DateBound : uint8_t { Exclusive = 0, Inclusive = 1, Open = 2 };

// An Open end keeps the default value, so equal ranges compare equal.
struct DateRange {
  DateValue start;
  DateBound start_bound = DateBound::Open;
  DateValue end;
  DateBound end_bound = DateBound::Open;

  friend bool operator==(const DateRange&, const DateRange&) = default;
};

enum class SizeCategory : uint8_t { Tiny, Small, Medium, Large, VeryLarge, Huge };

struct SizeBetween {
  std::optional<uint64_t> min;  // both inclusive
  std::optional<uint64_t> max;
  friend bool operator==(const SizeBetween&, const SizeBetween&) = default;
};
using SizeMatch = std::variant<SizeBetween, SizeCategory>;

// The byte range of a size word, both ends inclusive.
struct SizeRange {
  uint64_t min;
  uint64_t max;
};
SizeRange size_category_range(SizeCategory category);

enum class ExpiryKind : uint8_t { Range, Soon, AnyExpiry, NoExpiry, Past };
struct ExpiryMatch {
  ExpiryKind kind = ExpiryKind::AnyExpiry;
  DateRange range;  // for Range only

  friend bool operator==(const ExpiryMatch&, const ExpiryMatch&) = default;
};

enum class CategoryKind : uint8_t { AnyCategory, NoCategory, Words };

struct TextTerm {
  TextField field = TextField::Any;
  TextMatch match;
  friend bool operator==(const TextTerm&, const TextTerm&) = default;
};
struct MeTerm {
  TextField field = TextField::From;
  friend bool operator==(const MeTerm&, const MeTerm&) = default;
};
struct CategoryTerm {
  CategoryKind kind = CategoryKind::AnyCategory;
  TextMatch match;  // for Words only
  friend bool operator==(const CategoryTerm&, const CategoryTerm&) = default;
};
struct FolderTerm {
  TextMatch match;
  friend bool operator==(const FolderTerm&, const FolderTerm&) = default;
};
struct HasAttachmentsTerm {
  bool value = false;
  friend bool operator==(const HasAttachmentsTerm&, const HasAttachmentsTerm&) = default;
};
struct IsReadTerm {
  bool value = false;
  friend bool operator==(const IsReadTerm&, const IsReadTerm&) = default;
};
struct IsFlaggedTerm {
  bool value = false;
  friend bool operator==(const IsFlaggedTerm&, const IsFlaggedTerm&) = default;
};
struct ImportanceTerm {
  uint8_t value = 1;  // 0 low, 1 normal, 2 high
  friend bool operator==(const ImportanceTerm&, const ImportanceTerm&) = default;
};
struct DateTerm {
  DateRange range;
  bool sent = false;
  friend bool operator==(const DateTerm&, const DateTerm&) = default;
};
struct SizeTerm {
  SizeMatch match;
  friend bool operator==(const SizeTerm&, const SizeTerm&) = default;
};
struct KindTerm {
  ItemKind kind = ItemKind::Mail;
  friend bool operator==(const KindTerm&, const KindTerm&) = default;
};
// Read with parse_expiry each time it is matched.
struct ExpiresTerm {
  std::string text;
  friend bool operator==(const ExpiresTerm&, const ExpiresTerm&) = default;
};
// A value its field cannot read; matches no item.
struct InvalidTerm {
  SearchField field = SearchField::From;
  std::string text;
  friend bool operator==(const InvalidTerm&, const InvalidTerm&) = default;
};

using QueryTerm = std::variant<TextTerm, MeTerm, CategoryTerm, FolderTerm, HasAttachmentsTerm,
                               IsReadTerm, IsFlaggedTerm, ImportanceTerm, DateTerm, SizeTerm,
                               KindTerm, ExpiresTerm, InvalidTerm>;

enum class QueryKind : uint8_t { Empty, Nothing, And, Or, Not, Term };

// A query tree. And and Or hold at least two children and never a child of their own kind,
// Empty or Nothing; Not holds one child that is never Empty, Nothing or Not. `term` is
// used by Term nodes only.
struct Query {
  QueryKind kind = QueryKind::Empty;
  std::vector<Query> children;
  QueryTerm term;

  friend bool operator==(const Query&, const Query&) = default;
};

Query make_term(QueryTerm term);
// The normalising constructors that keep the invariants above.
Query make_and(std::vector<Query> items);
Query make_or(std::vector<Query> items);
Query make_not(Query q);

// Parses a search text. Never fails: any text gives a tree, blank text gives Empty.
Query parse_query(std::string_view text);

// The canonical text of a tree: parse_query of it gives the same tree back.
std::string query_to_text(const Query& query);
std::string term_to_text(const QueryTerm& term);

// A leaf term and whether an odd number of NOTs stands above it.
struct LeafTerm {
  const QueryTerm* term;  // lives as long as the query
  bool negated;
};
// Appends the leaf terms of the tree, left to right.
void collect_query_terms(const Query& query, bool negated, std::vector<LeafTerm>& out);

}  // namespace qm::search
