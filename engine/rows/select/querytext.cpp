// Placing query criteria and a query order into a select text, in plain SQL
// (keywords found by the database interface's parser, outside quotes and
// comments) and in the internal select syntax (plain case-insensitive
// scans of its clause names).
#include <string.h>
#include <strings.h>

#include <string>

#include "kvdbisql.h"
#include "rows/api/rzselect.h"

namespace {

// Splices a condition or a sort order into a select text and returns the result as a new string
// from the instance's pool. An empty addition gives a plain copy; otherwise the start of the text
// decides between two paths. For plain SQL the parser reports where a keyword or the trailing part
// begins, and the addition goes there. For the internal syntax the code finds the clause that
// follows the conditions and counts closing parentheses back from it to find the place. Positions
// are byte offsets into the text, with kNone for "not found".
constexpr size_t kNone = std::string::npos;
constexpr char kInternalStart[] = "KVSELECT(";

bool internal_syntax(const char* text) { return strncasecmp(text, kInternalStart, strlen(kInternalStart)) == 0; }

char* pool_copy(RZ_INSTANCE* in, const std::string& text) { return kvstg_strdup(in->pool, text.c_str(), in->sub); }

// Where the SQL keyword begins, or kNone.
size_t sql_keyword(DBI_TRANSACTION* t, const char* text, const char* keyword) {
  // Callers may pass no transaction; the parser then works on an all-zero block that lives just
  // for this call.
  DBI_TRANSACTION zeroed = {};
  int found = 0;
  DWORD offset = 0, length = 0;
  DBI_LookForKeyWord(t ? t : &zeroed, keyword, text, &found, &offset, &length);
  return found ? offset : kNone;
}

// The first case-insensitive occurrence of the word at or after from.
size_t find_ci(const std::string& s, const char* word, size_t from = 0) {
  const size_t n = strlen(word);
  for (size_t i = from; i + n <= s.size(); ++i)
    if (strncasecmp(s.c_str() + i, word, n) == 0) return i;
  return kNone;
}

size_t rfind_ci(const std::string& s, const char* word) {
  const size_t n = strlen(word);
  // The loop tests i after lowering it, so the first place tried is size - n, the last one where
  // the word still fits; a text shorter than the word gives 0 and no round at all.
  for (size_t i = s.size() >= n ? s.size() - n + 1 : 0; i-- > 0;)
    if (strncasecmp(s.c_str() + i, word, n) == 0) return i;
  return kNone;
}

// The clause names that end a select's condition part.
enum class Stop { Order, Group, Having, Arg, End };

// The first clause that ends the condition part at or after from, with its
// position (the text's end for Stop::End); a NEST entry is stepped over
// whole when skip_nest is set.
Stop next_clause(RZ_INSTANCE* in, const std::string& s, size_t from, bool skip_nest, size_t* at) {
  static const struct {
    const char* word;
    Stop stop;
  } kClauses[] = {{"ORDER(", Stop::Order}, {"GROUP(", Stop::Group}, {"HAVING(", Stop::Having}, {"ARG(", Stop::Arg}};
  for (size_t i = from; i < s.size(); ++i) {
    if (skip_nest && strncasecmp(s.c_str() + i, "NEST", 4) == 0) {
      // The group to skip is the one behind the equals sign, as in NEST = (KVSELECT(ORDER(...))).
      // Without a sign or a balanced group the search stops and the answer is Stop::End.
      const size_t eq = s.find('=', i);
      if (eq == kNone) break;
      const char* behind = rzQuerySkipGroup(in, s.c_str() + eq);
      if (!behind) break;
      // One less than the position behind the group, because the loop's ++i follows the continue.
      i = static_cast<size_t>(behind - s.c_str()) - 1;
      continue;
    }
    for (const auto& c : kClauses)
      if (strncasecmp(s.c_str() + i, c.word, strlen(c.word)) == 0) return *at = i, c.stop;
  }
  *at = s.size();
  return Stop::End;
}

// The n-th ")" from the end of the text (1 the last), or kNone.
size_t closing_from_end(const std::string& s, int n) {
  // In "a) b)", n = 1 gives index 4 and n = 2 gives index 1.
  for (size_t i = s.size(); i-- > 0;)
    if (s[i] == ')' && --n == 0) return i;
  return kNone;
}

std::string where_into_internal(RZ_INSTANCE* in, const std::string& s, const std::string& criteria) {
  const size_t where = find_ci(s, "WHERE(");
  if (where == kNone) {
    // Starting behind the last COLUMN( or COMPUTE( keeps clause names that stand earlier in the
    // text from being taken for the end of this select.
    const size_t column = rfind_ci(s, "COLUMN("), compute = rfind_ci(s, "COMPUTE(");
    size_t last = column == kNone ? compute : compute == kNone ? column : std::max(column, compute);
    size_t at = 0;
    const Stop stop = next_clause(in, s, last == kNone ? 0 : last + 1, false, &at);
    size_t insert = at;
    if (stop == Stop::Order || stop == Stop::Arg) {
      // ORDER( and ARG( stand outside the select's own parentheses, so the criteria go before the
      // ")" that closes it. GROUP( and HAVING( stand inside, and there the clause's own position
      // serves.
      insert = s.rfind(')', at);
    } else if (stop == Stop::End) {
      int closing = 0;
      for (size_t i = s.size(); i-- > 0 && (s[i] == ')' || s[i] == ' ');) closing += s[i] == ')';
      // With one or two closing parentheses at the end the criteria go before the last one. With
      // three, as in ")) )", closing - 1 = 2 picks the second from the end, leaving two behind the
      // criteria.
      insert = closing_from_end(s, closing > 2 ? closing - 1 : 1);
    }
    if (insert == kNone) insert = s.size();
    return s.substr(0, insert) + " " + criteria + " " + s.substr(insert);
  }
  size_t p = 0;
  const Stop stop = next_clause(in, s, where, true, &p);
  std::string out = s.substr(0, p);
  // Before GROUP( or HAVING( the last ")" closes the last WHERE( entry. In the other cases the
  // last ")" closes the select and the one before it closes the entry.
  const size_t cut = stop == Stop::Group || stop == Stop::Having ? closing_from_end(out, 1) : closing_from_end(out, 2);
  // Cutting here reopens the last entry so that it can take its LOGIC part. Where the select's own
  // ")" is cut off too, one of the two lines after the criteria puts it back.
  if (cut != kNone) out.erase(cut);
  out += " LOGIC = \" and \") " + criteria;
  if (stop == Stop::End) return out + ")";
  if (stop == Stop::Order || stop == Stop::Arg) out += ")";
  return out + " " + s.substr(p);
}

std::string where_into_sql(DBI_TRANSACTION* t, const char* text, const std::string& criteria) {
  const std::string s(text);
  if (sql_keyword(t, text, "where") != kNone) {
    size_t k = kNone;
    // The order of the list is the order in which these clauses follow a where, so the first one
    // found marks the end of the condition.
    for (const char* keyword : {"group by", "having", "order by"})
      if ((k = sql_keyword(t, text, keyword)) != kNone) break;
    if (k == kNone) k = s.size();
    return s.substr(0, k) + " and " + criteria + " " + s.substr(k);
  }
  DBI_TRANSACTION zeroed = {};
  const char* trailing = nullptr;
  DBI_ParseBasicSelect(t ? t : &zeroed, text, &trailing);
  if (!trailing) return s + " where " + criteria;
  // Works because the parser's pointer leads into the very text it was given; the difference is
  // the offset in s.
  const size_t at = static_cast<size_t>(trailing - text);
  return s.substr(0, at) + " where " + criteria + " " + s.substr(at);
}

}  // namespace

// The form of criteria must suit the select: a bare condition for SQL, a whole WHERE( entry for
// the internal syntax.
extern "C" char* rzQueryPlaceWhere(RZ_INSTANCE* in, DBI_TRANSACTION* t, const char* select, const char* criteria) {
  if (!criteria || !*criteria) return pool_copy(in, select);
  return pool_copy(in, internal_syntax(select) ? where_into_internal(in, select, criteria)
                                                : where_into_sql(t, select, criteria));
}

extern "C" char* rzQueryPlaceOrderBy(RZ_INSTANCE* in, DBI_TRANSACTION* t, const char* select, const char* order) {
  const std::string s(select);
  if (!order || !*order) return pool_copy(in, s);
  if (internal_syntax(select)) {
    const size_t at = find_ci(s, "ORDER(");
    // Everything from the first ORDER( on gives way to the new order, so several old entries go at
    // once.
    return pool_copy(in, at == kNone ? s + " " + order : s.substr(0, at) + order);
  }
  const size_t at = sql_keyword(t, select, "order by");
  if (at == kNone) return pool_copy(in, s + " order by " + order);
  // Nine is the eight letters of "order by" and one blank. The min covers a text that ends right
  // behind the keyword, where substr takes what there is.
  return pool_copy(in, s.substr(0, std::min(s.size(), at + 9)) + order);
}

extern "C" const char* rzQuerySkipGroup(RZ_INSTANCE*, const char* position) {
  int depth = 0;
  bool quoted = false;
  for (const char* p = position; *p; ++p) {
    // Two quotes in a row leave the quoted state as it was, whether they are an escaped quote
    // inside a text or an empty text outside one.
    if (p[0] == '\'' && p[1] == '\'') {
      ++p;
      continue;
    }
    if (*p == '\'') quoted = !quoted;
    else if (!quoted && *p == '(') ++depth;
    else if (!quoted && *p == ')' && depth > 0 && --depth == 0) return p + 1;
  }
  // Reached when the text has no opening parenthesis outside quotes, or when one stays open to the
  // end.
  return nullptr;
}
