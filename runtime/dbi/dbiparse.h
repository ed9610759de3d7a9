// What the parts of the SQL text parser share: one parse of a text (its
// bounds and the driver's word lists, asked once), the scanner that walks
// literals, quoted names and comments, keyword tests, name reading and the
// entries of the lists it builds. The parser reads the caller's text only:
// an item or clause is a bounded view of it, never a copy with a NUL put in.
#ifndef KV_DBI_DBIPARSE_H
#define KV_DBI_DBIPARSE_H

#include <string>

#include "dbiliteral.h"
#include "kvdbisql.h"

namespace dbi {

// One parse: the text between start and end, and the word lists of
// requests 184 (clause ends), 185 (table hints) and 186 (words before a
// table), each asked of the driver the first time it is needed.
struct Parse {
  DBI_TRANSACTION* t;
  const char* start;
  const char* end;
  const char* const* lists[3] = {nullptr, nullptr, nullptr};
  bool asked[3] = {false, false, false};

  Parse(DBI_TRANSACTION* block, const char* text, const char* stop = nullptr);
  char at(const char* p) const { return dbi::at(p, end); }
  bool word(const char* p, const char* keyword) const { return compare_word(start, p, end, keyword) != 0; }
  // Whether one of the driver's words of the list (184, 185 or 186) stands
  // at p; its length goes to length.
  bool driver_word(int request, const char* p, size_t* length = nullptr);
  // "where", "group", "having", "union", "for", "order" or a word of 184.
  bool clause_keyword(const char* p);
};

// The scanner's states.
enum class Scan { Normal, Literal, Name, Comment };

// Moves past one unit of text from p in the given state and answers the
// position after it; the state follows the literal, name and comment
// boundaries. A caller tests keywords only where the state was Normal
// before the step and p is not a blank.
const char* scan_step(const Parse& ps, const char* p, Scan& state);
// The first normal-state position from p on where the keyword stands (with
// the first-word comparison when first is set), or null. With depth0 only
// positions outside parentheses count.
const char* find_keyword(Parse& ps, const char* p, const char* keyword, bool first = false, bool depth0 = false);
inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
const char* skip_blanks(const Parse& ps, const char* p);
// Past a comment that starts at p ("/*" through "*/"), or p itself.
const char* skip_comment(const Parse& ps, const char* p);
// Past the word at p: up to a blank, comma, parenthesis or brace.
const char* skip_word(const Parse& ps, const char* p);

// Reads one name at record.position (up to five dot-separated parts); a
// star at star reads as the letter Q. Answers the position after it.
const char* parse_identifier(Parse& ps, DBI_NAME_RECORD& record, const char* star = nullptr);

// Sends a request whose failure is only an answer: the error code it gave,
// with the block's outcome (error, DBMS code, message, result) as before.
int32_t ask_quietly(DBI_TRANSACTION* t, int request, DWORD* result = nullptr);

// The FROM clause's words: the join words (left, right, cross, natural,
// full, inner, key, outer, join); past "{" and a following "oj"; a
// correlation name (double quotes removed, at most a name field's bytes),
// empty when none stands at p.
bool join_word(const Parse& ps, const char* p);
const char* skip_escape_open(const Parse& ps, const char* p);
const char* read_alias(const Parse& ps, const char* p, std::string& out);
// Reads a table name (table mode) at p; false when it is refused.
bool read_table(Parse& ps, const char*& p, DBI_NAME_RECORD& record);
// The join list of a FROM clause (join mode), or null with the block's
// failure set.
SH_LIST* build_join_list(Parse& ps);

// Pool records and texts of the block's list pool.
void* entry_alloc(DBI_TRANSACTION* t, size_t size);
char* entry_text(DBI_TRANSACTION* t, const char* from, const char* to);
// A copy of a text into a char[129] field, cut on a character boundary.
void set_field(char (&field)[129], const char* text);
// [from, to) without leading blanks and trailing blanks, CR, LF and TAB.
void trim(const char*& from, const char*& to);
bool same_nocase(const char* a, const char* b);

// Calls f with each item of the list, without moving the list's position.
template <typename T, typename F>
void each(SH_LIST* list, F f) {
  for (SH_LIST_NODE* n = list && list->count ? list->first : nullptr; n; n = n == list->last ? nullptr : n->next)
    f((T*)n->item);
}

// Column entries: a new one (ascending), and the correlation names of the
// table list put in place of aliases.
DBI_COLUMN_ENTRY* new_column(DBI_TRANSACTION* t);
void resolve_correlations(SH_LIST* columns, SH_LIST* tables);

}  // namespace dbi

#endif
