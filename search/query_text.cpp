#include <fmt/format.h>

#include "base/date_time.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "model/overloaded.h"
#include "search/query.h"

namespace qm::search {

namespace {

constexpr std::string_view kTextFieldNames[] = {
    "", "from", "to", "cc", "tocc", "participants", "subject", "body", "attachments"};

constexpr std::string_view kSearchFieldNames[] = {
    "from",           "to",     "cc",          "tocc",       "participants",
    "subject",        "body",   "attachments", "category",   "folder",
    "hasattachments", "isread", "isflagged",   "importance", "received",
    "sent",           "size",   "kind",        "expires"};

constexpr std::string_view kNamedDateTexts[] = {
    "today",      "yesterday",  "tomorrow",   "this week", "last week", "next week",
    "this month", "last month", "next month", "this year", "last year", "next year"};

bool needs_quotes(std::string_view s) {
  if (s.empty() || s == "OR" || s == "AND" || s == "NOT" || s.front() == '-') return true;
  for (size_t pos = 0; pos < s.size();) {
    const char32_t c = base::decode_utf8(s, pos);
    if (base::is_white_space(c) || c == U'"' || c == U'(' || c == U')' || c == U':') return true;
  }
  return false;
}

void write_value(std::string& out, std::string_view s) {
  if (!needs_quotes(s)) {
    out += s;
    return;
  }
  out += '"';
  out += s;
  out += '"';
}

void write_match(std::string& out, const TextMatch& m) {
  if (m.phrase) {
    out += '"';
    out += m.text;
    out += '"';
  } else {
    out += m.text;
  }
}

std::string date_value_to_text(const DateValue& value) {
  return std::visit(
      model::Overloaded{
          [](const AbsoluteDate& d) {
            const auto civil = base::civil_from_days(d.day);
            return fmt::format("{:04}-{:02}-{:02}", civil.year, civil.month, civil.day);
          },
          [](NamedDate n) { return std::string(kNamedDateTexts[static_cast<size_t>(n)]); },
          [](const AgoDate& a) {
            constexpr std::string_view kUnits[] = {"days", "weeks", "months", "years"};
            return fmt::format("{} {} ago", a.count, kUnits[static_cast<size_t>(a.unit)]);
          }},
      value);
}

std::string range_to_text(const DateRange& r) {
  using B = DateBound;
  if (r.start_bound == B::Open && r.end_bound == B::Exclusive) {
    return "<" + date_value_to_text(r.end);
  }
  if (r.start_bound == B::Open && r.end_bound == B::Inclusive) {
    return "<=" + date_value_to_text(r.end);
  }
  if (r.start_bound == B::Exclusive && r.end_bound == B::Open) {
    return ">" + date_value_to_text(r.start);
  }
  if (r.start_bound == B::Inclusive && r.end_bound == B::Open) {
    return ">=" + date_value_to_text(r.start);
  }
  if (r.start_bound == B::Inclusive && r.end_bound == B::Inclusive && r.start == r.end) {
    return date_value_to_text(r.start);
  }
  return date_value_to_text(r.start) + ".." + date_value_to_text(r.end);
}

std::string size_to_text(uint64_t n) {
  if (n == 0) return "0";
  if (n % 1048576 == 0) return fmt::format("{}MB", n / 1048576);
  if (n % 1024 == 0) return fmt::format("{}KB", n / 1024);
  return fmt::format("{}", n);
}

std::string size_match_to_text(const SizeMatch& match) {
  if (const auto* category = std::get_if<SizeCategory>(&match)) {
    constexpr std::string_view kWords[] = {"tiny", "small", "medium", "large", "verylarge", "huge"};
    return std::string(kWords[static_cast<size_t>(*category)]);
  }
  const auto& b = std::get<SizeBetween>(match);
  if (b.min && b.max) return size_to_text(*b.min) + ".." + size_to_text(*b.max);
  if (b.min) return ">=" + size_to_text(*b.min);
  if (b.max) return "<=" + size_to_text(*b.max);
  return "";
}

std::string_view yes_no(bool b) {
  return b ? "yes" : "no";
}

void write_query(std::string& out, const Query& q);

void write_child(std::string& out, const Query& child) {
  const bool group = child.kind == QueryKind::And || child.kind == QueryKind::Or;
  if (group) out += '(';
  write_query(out, child);
  if (group) out += ')';
}

void write_query(std::string& out, const Query& q) {
  switch (q.kind) {
    case QueryKind::Empty:
      return;
    case QueryKind::Nothing:
      out += "NOT ()";
      return;
    case QueryKind::And:
    case QueryKind::Or:
      for (size_t i = 0; i < q.children.size(); ++i) {
        if (i > 0) out += q.kind == QueryKind::And ? " " : " OR ";
        write_child(out, q.children[i]);
      }
      return;
    case QueryKind::Not:
      out += "NOT ";
      write_child(out, q.children.front());
      return;
    case QueryKind::Term:
      out += term_to_text(q.term);
      return;
  }
}

}  // namespace

std::string term_to_text(const QueryTerm& term) {
  std::string out;
  std::visit(
      model::Overloaded{
          [&](const TextTerm& t) {
            if (t.field != TextField::Any) {
              out += kTextFieldNames[static_cast<size_t>(t.field)];
              out += ':';
            }
            write_match(out, t.match);
          },
          [&](const MeTerm& t) {
            out += kTextFieldNames[static_cast<size_t>(t.field)];
            out += ":me";
          },
          [&](const CategoryTerm& t) {
            if (t.kind == CategoryKind::AnyCategory) {
              out += "category:any";
            } else if (t.kind == CategoryKind::NoCategory) {
              out += "category:none";
            } else {
              out += "category:";
              write_match(out, t.match);
            }
          },
          [&](const FolderTerm& t) {
            out += "folder:";
            write_match(out, t.match);
          },
          [&](const HasAttachmentsTerm& t) {
            out = fmt::format("hasattachments:{}", yes_no(t.value));
          },
          [&](const IsReadTerm& t) { out = fmt::format("isread:{}", yes_no(t.value)); },
          [&](const IsFlaggedTerm& t) { out = fmt::format("isflagged:{}", yes_no(t.value)); },
          [&](const ImportanceTerm& t) {
            constexpr std::string_view kLevels[] = {"low", "normal", "high"};
            out = fmt::format("importance:{}", kLevels[std::min<size_t>(t.value, 2)]);
          },
          [&](const DateTerm& t) {
            out = t.sent ? "sent:" : "received:";
            write_value(out, range_to_text(t.range));
          },
          [&](const SizeTerm& t) {
            out = "size:";
            write_value(out, size_match_to_text(t.match));
          },
          [&](const KindTerm& t) {
            constexpr std::string_view kKinds[] = {"email", "meeting", "contact", "task", "note"};
            out = fmt::format("kind:{}", kKinds[static_cast<size_t>(t.kind)]);
          },
          [&](const ExpiresTerm& t) { out = fmt::format("expires:\"{}\"", t.text); },
          [&](const InvalidTerm& t) {
            out = fmt::format("{}:\"{}\"", kSearchFieldNames[static_cast<size_t>(t.field)], t.text);
          }},
      term);
  return out;
}

std::string query_to_text(const Query& query) {
  std::string out;
  write_query(out, query);
  return out;
}

void collect_query_terms(const Query& query, bool negated, std::vector<LeafTerm>& out) {
  const Query* q = &query;
  while (q->kind == QueryKind::Not) {
    negated = !negated;
    q = &q->children.front();
  }
  if (q->kind == QueryKind::And || q->kind == QueryKind::Or) {
    for (const auto& child : q->children) collect_query_terms(child, negated, out);
  } else if (q->kind == QueryKind::Term) {
    out.push_back(LeafTerm{&q->term, negated});
  }
}

}  // namespace qm::search
