// The parser's scanning discipline: literals, quoted names and comments are
// walked over as units, keywords are looked for outside them only, and the
// driver's word lists are asked once per parse.
#include <string.h>

#include "dbicache.h"
#include "dbiint.h"
#include "dbiparse.h"
#include "kvdbitext.h"

namespace dbi {

Parse::Parse(DBI_TRANSACTION* block, const char* text, const char* stop)
    : t(block), start(text), end(stop ? stop : text + strlen(text)) {}

int32_t ask_quietly(DBI_TRANSACTION* t, int request, DWORD* result) {
  const int32_t error = t->error, dbcode = t->dbcode;
  const DWORD before = t->result;
  char message[sizeof t->message];
  memcpy(message, t->message, sizeof message);
  t->result = 0;
  t->error = 0;
  send(t, request);
  const int32_t answer = t->error;
  if (result) *result = t->result;
  t->error = error, t->dbcode = dbcode, t->result = before;
  memcpy(t->message, message, sizeof message);
  return answer;
}

bool Parse::driver_word(int request, const char* p, size_t* length) {
  const int i = request - DBI_REQ_CLAUSE_END_WORDS;
  if (!asked[i]) {
    // A driver that does not answer leaves no list and no failure behind.
    asked[i] = true;
    DWORD list = 0;
    if (ask_quietly(t, request, &list) == 0) lists[i] = ptr<const char* const>(list);
  }
  for (const char* const* w = lists[i]; w && *w && **w; ++w)
    if (word(p, *w)) {
      if (length) *length = strlen(*w);
      return true;
    }
  return false;
}

bool Parse::clause_keyword(const char* p) {
  for (const char* k : {"where", "group", "having", "union", "for", "order"})
    if (word(p, k)) return true;
  return driver_word(DBI_REQ_CLAUSE_END_WORDS, p);
}

const char* scan_step(const Parse& ps, const char* p, Scan& state) {
  const char c = ps.at(p), next = ps.at(p + 1);
  const size_t unit = kvdbi_lead_byte((unsigned char)c) && next ? 2 : 1;
  switch (state) {
    case Scan::Normal:
      if (c == '\'' && next == '\'') return p + 2;
      if (c == '\'') state = Scan::Literal;
      else if (c == '"') state = Scan::Name;
      else if (c == '/' && next == '*') return state = Scan::Comment, p + 2;
      return p + unit;
    case Scan::Literal:
      if (c == '\'' && next == '\'') return p + 2;
      if (c == '\'') state = Scan::Normal;
      return p + unit;
    case Scan::Name:
      if (c == '"') state = Scan::Normal;
      return p + unit;
    case Scan::Comment:
      if (c == '*' && next == '/') return state = Scan::Normal, p + 2;
      return p + unit;
  }
  return p + unit;
}

const char* find_keyword(Parse& ps, const char* p, const char* keyword, bool first, bool depth0) {
  Scan state = Scan::Normal;
  int depth = 0;
  while (ps.at(p)) {
    const char c = *p;
    if (state == Scan::Normal && !blank(c)) {
      if ((!depth0 || depth == 0) && (first ? first_word(p, ps.end, keyword) : ps.word(p, keyword))) return p;
      if (c == '(') ++depth;
      if (c == ')' && depth > 0) --depth;
    }
    p = scan_step(ps, p, state);
  }
  return nullptr;
}

const char* skip_blanks(const Parse& ps, const char* p) {
  while (blank(ps.at(p))) ++p;
  return p;
}

const char* skip_comment(const Parse& ps, const char* p) {
  if (ps.at(p) != '/' || ps.at(p + 1) != '*') return p;
  for (p += 2; ps.at(p); ++p)
    if (*p == '*' && ps.at(p + 1) == '/') return p + 2;
  return p;
}

const char* skip_word(const Parse& ps, const char* p) {
  for (char c; (c = ps.at(p)) && !blank(c) && !strchr(",(){}", c);)
    p += kvdbi_lead_byte((unsigned char)c) && ps.at(p + 1) ? 2 : 1;
  return p;
}

void* entry_alloc(DBI_TRANSACTION* t, size_t size) {
  void* p = kvstg_alc(t->pool, (DWORD)size, list_subpool(t));
  memset(p, 0, size);
  return p;
}

char* entry_text(DBI_TRANSACTION* t, const char* from, const char* to) {
  auto* s = (char*)kvstg_alc(t->pool, (DWORD)(to - from + 1), list_subpool(t));
  memcpy(s, from, (size_t)(to - from));
  s[to - from] = 0;
  return s;
}

void set_field(char (&field)[129], const char* text) { kvdbi_copy_cut(field, sizeof field, text ? text : ""); }

void trim(const char*& from, const char*& to) {
  while (from < to && *from == ' ') ++from;
  while (to > from && (to[-1] == ' ' || to[-1] == '\r' || to[-1] == '\n' || to[-1] == '\t')) --to;
}

bool same_nocase(const char* a, const char* b) {
  const size_t n = strlen(a);
  return n == strlen(b) && same_upper(a, b, n);
}

DBI_COLUMN_ENTRY* new_column(DBI_TRANSACTION* t) {
  auto* c = (DBI_COLUMN_ENTRY*)entry_alloc(t, sizeof(DBI_COLUMN_ENTRY));
  c->ascending = 1;
  return c;
}

void resolve_correlations(SH_LIST* columns, SH_LIST* tables) {
  each<DBI_COLUMN_ENTRY>(columns, [&](DBI_COLUMN_ENTRY* c) {
    const DBI_TABLE_ENTRY* found = nullptr;
    each<DBI_TABLE_ENTRY>(tables, [&](DBI_TABLE_ENTRY* table) {
      if (!found && c->qualifier[0] && same_nocase(table->correlation, c->qualifier)) found = table;
    });
    if (!found) return;
    set_field(c->correlation, found->correlation);
    set_field(c->qualifier, found->name);
  });
}

}  // namespace dbi
