#include <optional>

#include "base/unicode.h"
#include "base/utf8.h"
#include "search/query.h"
#include "search/query_values.h"
#include "search/tokenizer.h"

namespace qm::search {

namespace {

struct FieldWord {
  std::string_view word;
  SearchField field;
};

constexpr FieldWord kFieldWords[] = {
    {"from", SearchField::From},
    {"to", SearchField::To},
    {"cc", SearchField::Cc},
    {"tocc", SearchField::ToCc},
    {"participants", SearchField::Participants},
    {"subject", SearchField::Subject},
    {"body", SearchField::Body},
    {"attachments", SearchField::Attachments},
    {"attachment", SearchField::Attachments},
    {"category", SearchField::Category},
    {"categories", SearchField::Category},
    {"folder", SearchField::Folder},
    {"hasattachments", SearchField::HasAttachments},
    {"hasattachment", SearchField::HasAttachments},
    {"isread", SearchField::IsRead},
    {"isflagged", SearchField::IsFlagged},
    {"importance", SearchField::Importance},
    {"received", SearchField::Received},
    {"sent", SearchField::Sent},
    {"size", SearchField::Size},
    {"messagesize", SearchField::Size},
    {"kind", SearchField::Kind},
    {"expires", SearchField::Expires},
};

std::optional<SearchField> field_of_word(std::string_view word) {
  for (const auto& f : kFieldWords) {
    if (base::equals_ignore_ascii_case(word, f.word)) return f.field;
  }
  return std::nullopt;
}

bool is_date_field(std::optional<SearchField> f) {
  return f == SearchField::Received || f == SearchField::Sent;
}

std::string to_utf8(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) base::append_utf8(out, c);
  return out;
}

std::optional<TextMatch> text_match(std::string_view text, bool phrase) {
  const std::string_view trimmed = base::trim_white_space(text);
  TextMatch m;
  m.words = token_texts(trimmed);
  if (m.words.empty()) return std::nullopt;
  m.text = std::string(trimmed);
  m.phrase = phrase;
  m.prefix = !phrase || trimmed.ends_with('*');
  return m;
}

Query text_query(TextField field, std::string_view text, bool phrase) {
  auto m = text_match(text, phrase);
  if (!m) return Query{};
  return make_term(TextTerm{field, std::move(*m)});
}

Query field_term(SearchField k, std::string_view value, bool quoted) {
  const std::string_view trimmed = base::trim_white_space(value);
  if (trimmed.empty()) return Query{};
  const auto index = static_cast<uint8_t>(k);
  if (index <= 4) {
    const auto field = static_cast<TextField>(index + 1);
    if (!quoted && base::equals_ignore_ascii_case(trimmed, "me")) return make_term(MeTerm{field});
    return text_query(field, trimmed, quoted);
  }
  if (index <= 7) return text_query(static_cast<TextField>(index + 1), trimmed, quoted);
  const std::string norm = normalize_value(trimmed);
  std::optional<QueryTerm> term;
  switch (k) {
    case SearchField::Category: {
      if (!quoted && norm == "any") return make_term(CategoryTerm{CategoryKind::AnyCategory, {}});
      if (!quoted && norm == "none") return make_term(CategoryTerm{CategoryKind::NoCategory, {}});
      auto m = text_match(trimmed, quoted);
      if (!m) return Query{};
      return make_term(CategoryTerm{CategoryKind::Words, std::move(*m)});
    }
    case SearchField::Folder: {
      auto m = text_match(trimmed, quoted);
      if (!m) return Query{};
      return make_term(FolderTerm{std::move(*m)});
    }
    case SearchField::HasAttachments:
      if (auto b = parse_flag_word(norm)) term = HasAttachmentsTerm{*b};
      break;
    case SearchField::IsRead:
      if (auto b = parse_flag_word(norm)) term = IsReadTerm{*b};
      break;
    case SearchField::IsFlagged:
      if (auto b = parse_flag_word(norm)) term = IsFlaggedTerm{*b};
      break;
    case SearchField::Importance:
      if (auto v = parse_importance_word(norm)) term = ImportanceTerm{*v};
      break;
    case SearchField::Received:
    case SearchField::Sent:
      if (auto r = parse_date_range(norm)) term = DateTerm{*r, k == SearchField::Sent};
      break;
    case SearchField::Size:
      if (auto s = parse_size_match(norm)) term = SizeTerm{*s};
      break;
    case SearchField::Kind:
      if (auto kind = parse_kind_word(norm)) term = KindTerm{*kind};
      break;
    case SearchField::Expires:
      term = ExpiresTerm{std::string(trimmed)};
      break;
    default:
      break;
  }
  if (!term) term = InvalidTerm{k, std::string(trimmed)};
  return make_term(std::move(*term));
}

// One parse_query call: the input as characters, read once from left to right.
class Parser {
 public:
  explicit Parser(std::string_view text) {
    for (size_t pos = 0; pos < text.size() && input_.size() < kMaxQueryChars;) {
      input_.push_back(base::decode_utf8(text, pos));
    }
  }

  Query parse() {
    auto q = parse_expression(std::nullopt);
    return q ? std::move(*q) : Query{};
  }

 private:
  bool at_end() const { return pos_ >= input_.size(); }
  char32_t current() const { return input_[pos_]; }
  static bool breaks_word(char32_t c) {
    return base::is_white_space(c) || c == U'"' || c == U'(' || c == U')';
  }
  void skip_white_space() {
    while (!at_end() && base::is_white_space(current())) ++pos_;
  }
  size_t word_end() const {
    size_t end = pos_;
    while (end < input_.size() && !breaks_word(input_[end])) ++end;
    return end;
  }
  std::u32string_view peek_word() const {
    return std::u32string_view(input_).substr(pos_, word_end() - pos_);
  }
  std::string take_word() {
    const size_t end = word_end();
    std::string word = to_utf8(std::u32string_view(input_).substr(pos_, end - pos_));
    pos_ = end;
    return word;
  }
  // At an opening double quote: the text up to the next one, or to the end.
  std::string read_phrase() {
    ++pos_;
    const size_t start = pos_;
    while (!at_end() && current() != U'"') ++pos_;
    std::string phrase = to_utf8(std::u32string_view(input_).substr(start, pos_ - start));
    if (!at_end()) ++pos_;
    return phrase;
  }
  // Counts one term; false once the limit is passed.
  bool count_term() {
    if (terms_ < SIZE_MAX) ++terms_;
    return terms_ <= kMaxQueryTerms;
  }

  std::optional<Query> parse_expression(std::optional<SearchField> field) {
    std::vector<Query> or_list;
    for (;;) {
      std::vector<Query> and_list;
      for (;;) {
        skip_white_space();
        if (at_end()) break;
        if (current() == U')') {
          if (depth_ > 0) break;
          ++pos_;
          continue;
        }
        const auto word = peek_word();
        if (word == U"OR") break;
        if (word == U"AND") {
          pos_ += 3;
          continue;
        }
        bool negated = false;
        bool dropped = false;
        for (;;) {
          skip_white_space();
          if (at_end() || current() == U')') {
            dropped = true;
            break;
          }
          if (peek_word() == U"NOT") {
            pos_ += 3;
            negated = !negated;
          } else if (current() == U'-' && pos_ + 1 < input_.size() &&
                     !base::is_white_space(input_[pos_ + 1]) && input_[pos_ + 1] != U')') {
            ++pos_;
            negated = !negated;
          } else {
            break;
          }
        }
        if (dropped) continue;
        const auto next = peek_word();
        if (next == U"OR" || next == U"AND") continue;
        auto item = read_item(field);
        if (item) and_list.push_back(negated ? make_not(std::move(*item)) : std::move(*item));
      }
      if (!and_list.empty()) or_list.push_back(make_and(std::move(and_list)));
      skip_white_space();
      if (!at_end() && peek_word() == U"OR") {
        pos_ += 2;
        continue;
      }
      break;
    }
    if (or_list.empty()) return std::nullopt;
    return make_or(std::move(or_list));
  }

  std::optional<Query> read_item(std::optional<SearchField> field) {
    if (current() == U'"') {
      std::string phrase = read_phrase();
      if (!count_term()) return std::nullopt;
      if (!field) return text_query(TextField::Any, phrase, true);
      return field_term(*field, phrase, true);
    }
    if (current() == U'(') return parse_group(field);
    std::string word = take_word();
    if (const size_t colon = word.find(':'); colon != std::string::npos) {
      if (auto k = field_of_word(std::string_view(word).substr(0, colon))) {
        return read_field_item(*k, word.substr(colon + 1));
      }
    }
    if (is_date_field(field)) word = join_date_words(input_, pos_, std::move(word));
    if (!count_term()) return std::nullopt;
    if (!field) return text_query(TextField::Any, word, false);
    return field_term(*field, word, false);
  }

  std::optional<Query> read_field_item(SearchField k, std::string value) {
    const bool next_quote = !at_end() && current() == U'"';
    if (value.empty() && next_quote) {
      std::string phrase = read_phrase();
      if (!count_term()) return std::nullopt;
      return field_term(k, phrase, true);
    }
    if (value.empty() && !at_end() && current() == U'(') return parse_group(k);
    if (value.empty()) {
      if (!count_term()) return std::nullopt;
      return Query{};
    }
    const char last = value.back();
    if (next_quote && (last == '<' || last == '>' || last == '=' || last == '.')) {
      value += read_phrase();
      if (!count_term()) return std::nullopt;
      return field_term(k, value, true);
    }
    if (is_date_field(k)) value = join_date_words(input_, pos_, std::move(value));
    if (!count_term()) return std::nullopt;
    return field_term(k, value, false);
  }

  std::optional<Query> parse_group(std::optional<SearchField> field) {
    ++pos_;
    if (depth_ >= kMaxQueryDepth) return std::nullopt;
    ++depth_;
    auto inner = parse_expression(field);
    --depth_;
    skip_white_space();
    if (!at_end() && current() == U')') ++pos_;
    return inner ? std::move(*inner) : Query{};
  }

  std::u32string input_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  size_t terms_ = 0;
};

}  // namespace

Query make_term(QueryTerm term) {
  Query q;
  q.kind = QueryKind::Term;
  q.term = std::move(term);
  return q;
}

Query make_and(std::vector<Query> items) {
  std::vector<Query> kept;
  for (auto& item : items) {
    if (item.kind == QueryKind::Empty) continue;
    if (item.kind == QueryKind::Nothing) return Query{QueryKind::Nothing, {}, {}};
    if (item.kind == QueryKind::And) {
      for (auto& child : item.children) kept.push_back(std::move(child));
    } else {
      kept.push_back(std::move(item));
    }
  }
  if (kept.empty()) return Query{};
  if (kept.size() == 1) return std::move(kept.front());
  return Query{QueryKind::And, std::move(kept), {}};
}

Query make_or(std::vector<Query> items) {
  std::vector<Query> kept;
  for (auto& item : items) {
    if (item.kind == QueryKind::Nothing) continue;
    if (item.kind == QueryKind::Empty) return Query{};
    if (item.kind == QueryKind::Or) {
      for (auto& child : item.children) kept.push_back(std::move(child));
    } else {
      kept.push_back(std::move(item));
    }
  }
  if (kept.empty()) return Query{QueryKind::Nothing, {}, {}};
  if (kept.size() == 1) return std::move(kept.front());
  return Query{QueryKind::Or, std::move(kept), {}};
}

Query make_not(Query q) {
  switch (q.kind) {
    case QueryKind::Empty:
      return Query{QueryKind::Nothing, {}, {}};
    case QueryKind::Nothing:
      return Query{};
    case QueryKind::Not:
      return std::move(q.children.front());
    default: {
      Query n;
      n.kind = QueryKind::Not;
      n.children.push_back(std::move(q));
      return n;
    }
  }
}

Query parse_query(std::string_view text) {
  return Parser(text).parse();
}

}  // namespace qm::search
