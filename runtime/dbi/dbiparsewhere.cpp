// The simple conditions of a WHERE or HAVING clause: column, operator as
// written, value, and the connector to the next condition; a failure
// reports the offset and length of the token where the reading stopped.
#include <string.h>
#include <strings.h>

#include <algorithm>

#include "dbicache.h"
#include "dbiint.h"
#include "dbiparse.h"
#include "kvdbitext.h"

using dbi::Parse;
using dbi::Scan;

namespace {

// In the order they are tried: the longer forms first.
const char* const kOperators[] = {"= all", "< all",    "> all",       "<= all",     ">= all", "<> all", "= any",
                                  "< any", "> any",    "<= any",      ">= any",     "<> any", "not between",
                                  "not exists",        "not in",      "not like",   "is not", "=",      "<=",
                                  ">=",    "<>",       "<",           ">",          "between", "exists", "in",
                                  "like",  "is"};

bool name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// The length of the operator at p, or 0.
size_t operator_at(const Parse& ps, const char* p) {
  for (const char* op : kOperators) {
    const size_t n = strlen(op);
    size_t i = 0;
    while (i < n && ps.at(p + i) && tolower((unsigned char)p[i]) == op[i]) ++i;
    if (i == n && !(name_char(op[n - 1]) && name_char(ps.at(p + n)))) return n;
  }
  return 0;
}

const char* token_end(const Parse& ps, const char* p) {
  while (ps.at(p) && !dbi::blank(*p) && *p != ',') ++p;
  return p;
}

}  // namespace

int KVAPI DBI_ParseWhere(DBI_TRANSACTION* t, const char* text, int kind, SH_LIST** out, DWORD* erroroffset,
                         DWORD* errorlength) {
  *out = nullptr;
  if (erroroffset) *erroroffset = 0;
  if (errorlength) *errorlength = 0;
  if (!text) return 0;
  t->arga = dbi::word(text);
  if (kind == DBI_WHERE_CLAUSE) {
    t->argb = t->argc = 0;
    t->result = 0;
    dbi::send(t, DBI_REQ_PARSE_STATEMENT);
    if (t->result || t->error) {
      if (errorlength) *errorlength = t->argb;
      if (erroroffset) *erroroffset = t->argc;
      return 0;
    }
  }
  Parse ps(t, text);
  const char* at = dbi::find_keyword(ps, text, kind == DBI_WHERE_CLAUSE ? "where" : "having");
  if (!at) return 0;
  const char* p = dbi::skip_blanks(ps, std::min(at + 6, ps.end));
  SH_LIST* list = shlist_new(t->pool, dbi::list_subpool(t));
  DBI_CONDITION *e = nullptr, *previous = nullptr;
  int open = 0;
  const char* failed = nullptr;
  for (;;) {
    p = dbi::skip_blanks(ps, p);
    if (!ps.at(p)) break;
    if (ps.at(p) == '/' && ps.at(p + 1) == '*') {
      failed = p;
      break;
    }
    if (ps.clause_keyword(p)) break;
    e = (DBI_CONDITION*)dbi::entry_alloc(t, sizeof *e);
    e->connector = (char*)dbi::entry_alloc(t, 5);
    e->op = (char*)dbi::entry_alloc(t, 12);
    if ((open == 0 && (strncasecmp(p, "exist", 5) == 0 || ps.word(p, "not"))) ||
        (ps.at(p) == '(' && ps.at(p + 1) == ')')) {
      failed = p;
      break;
    }
    while (ps.at(p) == '(') ++open, p = dbi::skip_blanks(ps, p + 1);
    const char* column = p;
    while (ps.at(p) && !dbi::blank(*p) && !strchr("=<>()", *p))
      p += kvdbi_lead_byte((unsigned char)*p) && ps.at(p + 1) ? 2 : 1;
    if (p == column || !ps.at(p) || *p == '(' || *p == ')') {
      failed = column;
      break;
    }
    const char* column_end = p;
    p = dbi::skip_blanks(ps, p);
    const size_t n = operator_at(ps, p);
    if (!n) {
      failed = p;
      break;
    }
    memcpy(e->op, p, n);
    p = dbi::skip_blanks(ps, p + n);
    if (ps.at(p) == '/' && ps.at(p + 1) == '*') {
      failed = p;
      break;
    }
    const char* value = p;
    int depth = 0;
    Scan state = Scan::Normal;
    for (char c; (c = ps.at(p)); p = dbi::scan_step(ps, p, state)) {
      if (state != Scan::Normal) continue;
      if (depth == 0 && (dbi::blank(c) || c == ')')) break;
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    if (p == value) {
      failed = p;
      break;
    }
    const char* value_end = p;
    while (open > 0 && ps.at(p = dbi::skip_blanks(ps, p)) == ')') --open, ++p;
    p = dbi::skip_blanks(ps, p);
    for (const char* connector : {"and", "or"})
      if (ps.word(p, connector)) {
        strcpy(e->connector, connector);
        p += strlen(connector);
        break;
      }
    const char* from = column;
    dbi::trim(from, column_end);
    e->column = dbi::entry_text(t, from, column_end);
    from = value;
    dbi::trim(from, value_end);
    e->value = dbi::entry_text(t, from, value_end);
    shlist_insert(list, e);
    previous = e;
    e = nullptr;
  }
  if (!failed && open > 0) failed = p;
  if (failed) {
    if (e) {
      kvstg_fee(t->pool, e->connector);
      kvstg_fee(t->pool, e->op);
      kvstg_fee(t->pool, e);
    }
    if (previous) previous->connector[0] = 0;
    // The failing token: up to a blank or comma, and after "not" or "is"
    // the word that follows as well.
    const char* end = token_end(ps, failed);
    if (strncasecmp(failed, "not", 3) == 0 || strncasecmp(failed, "is", 2) == 0)
      end = token_end(ps, dbi::skip_blanks(ps, end));
    t->error = DBI_ERROR_RUNTIME;
    t->dbcode = DBI_DBCODE_FAILED;
    t->message[0] = 0;
    t->argb = (DWORD)(end - failed);
    t->argc = (DWORD)(failed - text);
    if (errorlength) *errorlength = t->argb;
    if (erroroffset) *erroroffset = t->argc;
  }
  t->result = dbi::word(list);
  *out = list;
  return 0;
}
