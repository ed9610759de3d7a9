// The FROM clause: its tables with owners, correlation names and table
// hints (table-list mode), or its outer joins (join mode, in
// dbiparsejoin.cpp). The clause is copied with blanks around braces and
// parentheses, so its words stand apart, and read from the copy.
#include <string.h>

#include <algorithm>
#include <string>

#include "dbicache.h"
#include "dbiint.h"
#include "dbiparse.h"
#include "kvdbitext.h"

namespace dbi {

namespace {

const char kFromError[] = "Error parsing command: Unexpected token in FROM clause, could not create table list.";

// The clause from after "from" up to the end or the first clause keyword,
// with one blank before it so that a keyword at its start stands as a word.
std::string copy_from_clause(Parse& ps, const char* p) {
  std::string out = " ";
  Scan state = Scan::Normal;
  for (p = skip_blanks(ps, p); ps.at(p);) {
    if (state == Scan::Normal && !blank(*p) && ps.clause_keyword(p)) break;
    const char* next = scan_step(ps, p, state);
    if (next - p == 1 && strchr("{}()", *p))
      out += ' ', out += *p, out += ' ';
    else
      out.append(p, (size_t)(next - p));
    p = next;
  }
  return out;
}

bool same_table(const DBI_TABLE_ENTRY* a, const DBI_TABLE_ENTRY* b) {
  return same_nocase(a->name, b->name) && a->owner[0] && b->owner[0] && same_nocase(a->owner, b->owner) &&
         (a->correlation[0] != 0) == (b->correlation[0] != 0) && same_nocase(a->correlation, b->correlation);
}

// Builds the table list; false on an unexpected token.
bool build_table_list(Parse& ps, SH_LIST* list, int* correlated) {
  DBI_TRANSACTION* t = ps.t;
  enum class St { Before, After, Condition } st = St::Before;
  DBI_TABLE_ENTRY* e = nullptr;
  // Depths inside a join condition; a close of a brace or parenthesis
  // opened before the condition does not count.
  int braces = 0, parens = 0;
  const auto depth = [&](char c) {
    braces = std::max(0, braces + (c == '{' ? 1 : c == '}' ? -1 : 0));
    parens = std::max(0, parens + (c == '(' ? 1 : c == ')' ? -1 : 0));
  };
  const auto append = [&] {
    bool known = false;
    each<DBI_TABLE_ENTRY>(list, [&](DBI_TABLE_ENTRY* o) { known = known || same_table(o, e); });
    known ? (void)kvstg_fee(t->pool, e) : (void)shlist_insert(list, e);
    e = nullptr;
  };
  const auto fail = [&] {
    if (e) kvstg_fee(t->pool, e);
    return false;
  };
  for (const char* p = ps.start;;) {
    p = skip_blanks(ps, p);
    const char c = ps.at(p);
    if (!c) break;
    const bool condition_word = ps.word(p, "on") || ps.word(p, "using") || ps.word(p, "and");
    switch (st) {
      case St::Before: {
        if (c == '/' && ps.at(p + 1) == '*') {
          p = skip_comment(ps, p);
        } else if (c == '{') {
          p = skip_escape_open(ps, p);
        } else if (c == '}' || c == '(' || c == ')') {
          ++p;
        } else if (ps.driver_word(DBI_REQ_WORDS_BEFORE_TABLE, p) || join_word(ps, p)) {
          p = skip_word(ps, p);
        } else if (condition_word) {
          p = skip_word(ps, p), st = St::Condition;
        } else {
          DBI_NAME_RECORD r{};
          if (!read_table(ps, p, r)) return fail();
          e = (DBI_TABLE_ENTRY*)entry_alloc(t, sizeof *e);
          set_field(e->name, r.qualifier);
          set_field(e->owner, r.owner);
          st = St::After;
        }
        break;
      }
      case St::After: {
        if (c == '{') {
          p = skip_escape_open(ps, p);
        } else if (c == '}' || c == '(' || c == ')') {
          ++p;
        } else if (c == ',') {
          append();
          p = skip_blanks(ps, p + 1);
          if (!ps.at(p) || ps.clause_keyword(p)) return true;
          st = St::Before;
        } else if (ps.clause_keyword(p)) {
          append();
          return true;
        } else if (ps.driver_word(DBI_REQ_WORDS_AFTER_TABLE, p)) {
          if (ps.word(p, "holdlock")) e->holdlock = 1;
          p = skip_word(ps, p);
        } else if (condition_word || join_word(ps, p)) {
          append();
          st = condition_word ? St::Condition : St::Before;
          p = skip_word(ps, p);
        } else if (ps.word(p, "as")) {
          p = skip_word(ps, p);
        } else if (c == '/' && ps.at(p + 1) == '*') {
          p = skip_comment(ps, p);
        } else {
          std::string alias;
          p = read_alias(ps, p, alias);
          if (alias.empty()) return fail();
          set_field(e->correlation, alias.c_str());
          if (correlated) *correlated = 1;
        }
        break;
      }
      case St::Condition: {
        if (ps.clause_keyword(p)) return true;
        if (join_word(ps, p)) {
          p = skip_word(ps, p), st = St::Before;
        } else if (c == ',' && braces == 0 && parens == 0) {
          ++p, st = St::Before;
        } else if (c == ',') {
          // Inside braces or parentheses: passed over until both close.
          for (++p; ps.at(p) && (braces > 0 || parens > 0); ++p) depth(*p);
        } else {
          depth(c);
          p += kvdbi_lead_byte((unsigned char)c) && ps.at(p + 1) ? 2 : 1;
        }
        break;
      }
    }
  }
  if (e) append();
  return true;
}

}  // namespace

bool join_word(const Parse& ps, const char* p) {
  for (const char* w : {"left", "right", "cross", "natural", "full", "inner", "key", "outer", "join"})
    if (ps.word(p, w)) return true;
  return false;
}

const char* skip_escape_open(const Parse& ps, const char* p) {
  const char* q = skip_blanks(ps, p + 1);
  return ps.word(q, "oj") ? q + 2 : p + 1;
}

const char* read_alias(const Parse& ps, const char* p, std::string& out) {
  out.clear();
  const char* q = p;
  if (ps.at(q) == '"') {
    for (++q; ps.at(q) && *q != '"'; ++q) out += *q;
    if (ps.at(q)) ++q;
  } else {
    q = skip_word(ps, p);
    out.assign(p, (size_t)(q - p));
  }
  out.erase(std::remove(out.begin(), out.end(), '"'), out.end());
  out.resize(kvdbi_cut_length(out.c_str(), 128));
  return q;
}

bool read_table(Parse& ps, const char*& p, DBI_NAME_RECORD& record) {
  record = DBI_NAME_RECORD{};
  record.position = p;
  record.tablemode = 1;
  p = parse_identifier(ps, record);
  return !record.stop;
}

}  // namespace dbi

int KVAPI DBI_ParseFrom(DBI_TRANSACTION* t, const char* text, SH_LIST** tables, int* correlated) {
  if (tables) *tables = nullptr;
  if (correlated) *correlated = 0;
  t->result = 0;
  if (!text) return 0;
  t->arga = dbi::word(text);
  dbi::Parse ps(t, text);
  SH_LIST* list = tables ? shlist_new(t->pool, dbi::list_subpool(t)) : nullptr;
  const char* from = dbi::find_keyword(ps, text, "from", false, true);
  if (!from) {
    if (tables) *tables = list, t->result = dbi::word(list);
    return 0;
  }
  const std::string clause = dbi::copy_from_clause(ps, from + 4);
  dbi::Parse cp = ps;
  cp.start = clause.c_str();
  cp.end = cp.start + clause.size();
  if (!tables) {
    t->result = dbi::word(dbi::build_join_list(cp));
    return 0;
  }
  if (dbi::build_table_list(cp, list, correlated)) {
    *tables = list;
    t->result = dbi::word(list);
    return 0;
  }
  shlist_deleteFree(list);
  if (correlated) *correlated = 0;
  dbi::fail(t, dbi::kFromError);
  t->result = 0;
  return 0;
}
