// The FROM clause in join mode: table [alias] {LEFT | RIGHT} [OUTER] JOIN
// table [alias] ON column = column, joins chained or separated by commas,
// each made an outer-join record for the driver.
#include <string.h>

#include <string>

#include "dbicache.h"
#include "dbiint.h"
#include "dbiparse.h"

namespace dbi {

namespace {

std::string table_text(const DBI_NAME_RECORD& r) { return std::string(r.owner) + "." + r.qualifier; }

// owner.qualifier.column, the qualifier only when written.
std::string column_text(const DBI_NAME_RECORD& r) {
  return std::string(r.owner) + "." + (r.qualifier[0] ? std::string(r.qualifier) + "." : "") + r.name;
}

// The table a column's qualifier names, owner.qualifier; empty without one.
std::string qualifier_table(const DBI_NAME_RECORD& r) {
  return r.qualifier[0] ? std::string(r.owner) + "." + r.qualifier : std::string();
}

void free_text(DBI_TRANSACTION* t, char* s) {
  if (s) kvstg_fee(t->pool, s);
}

void free_join(DBI_TRANSACTION* t, DBI_OUTER_JOIN* j) {
  if (!j) return;
  for (char* s : {j->left, j->right, j->op, j->outer, j->lefttable, j->righttable, j->leftalias, j->rightalias})
    free_text(t, s);
  kvstg_fee(t->pool, j);
}

char* text_copy(DBI_TRANSACTION* t, const std::string& s) { return entry_text(t, s.data(), s.data() + s.size()); }

// Reads a name in column mode at p.
bool read_column(Parse& ps, const char*& p, DBI_NAME_RECORD& r) {
  r = DBI_NAME_RECORD{};
  r.position = p;
  p = parse_identifier(ps, r);
  return !r.stop && r.name[0];
}

}  // namespace

SH_LIST* build_join_list(Parse& ps) {
  DBI_TRANSACTION* t = ps.t;
  enum class St { Start, AfterTable, InJoin, AfterRight, AfterJoin } st = St::Start;
  SH_LIST* joins = nullptr;
  DBI_OUTER_JOIN *j = nullptr, *previous = nullptr;
  std::string table, alias;
  bool has_table = false, has_alias = false;
  int kind = 0;
  const auto fail = [&]() -> SH_LIST* {
    free_join(t, j);
    if (joins) {
      each<DBI_OUTER_JOIN>(joins, [&](DBI_OUTER_JOIN* o) { free_join(t, o); });
      shlist_delete(joins);
    }
    t->error = DBI_ERROR_RUNTIME;
    t->dbcode = DBI_DBCODE_FAILED;
    t->message[0] = 0;
    t->result = 0;
    return nullptr;
  };
  const auto open_join = [&](const char*& p) {
    if (!joins) joins = shlist_new(t->pool, list_subpool(t));
    j = (DBI_OUTER_JOIN*)entry_alloc(t, sizeof *j);
    if (has_table) j->lefttable = text_copy(t, table);
    if (has_alias) j->leftalias = text_copy(t, alias);
    has_table = has_alias = false;
    kind = ps.word(p, "left") ? 1 : 2;
    p = skip_word(ps, p);
    st = St::InJoin;
  };
  // The condition: column = column; the left table, when the join was
  // opened after another, from the column that does not name the right
  // table, else the earlier join's right table.
  const auto condition = [&](const char*& p) {
    DBI_NAME_RECORD l, r;
    p = skip_blanks(ps, p);
    if (!read_column(ps, p, l)) return false;
    p = skip_blanks(ps, p);
    if (ps.at(p) != '=') return false;
    p = skip_blanks(ps, p + 1);
    if (!read_column(ps, p, r)) return false;
    j->left = text_copy(t, column_text(l));
    j->right = text_copy(t, column_text(r));
    j->op = text_copy(t, "=");
    if (!j->lefttable) {
      const std::string right = j->righttable, lq = qualifier_table(l), rq = qualifier_table(r);
      const std::string& left = !lq.empty() && !same_nocase(lq.c_str(), right.c_str()) ? lq
                                : !rq.empty() && !same_nocase(rq.c_str(), right.c_str()) ? rq
                                                                                           : std::string();
      if (!left.empty()) {
        j->lefttable = text_copy(t, left);
      } else if (previous) {
        j->lefttable = previous->righttable ? text_copy(t, previous->righttable) : nullptr;
        j->leftalias = previous->rightalias ? text_copy(t, previous->rightalias) : nullptr;
      }
    }
    j->outer = text_copy(t, kind == 1 ? j->left : j->right);
    shlist_insert(joins, j);
    previous = j;
    j = nullptr;
    return true;
  };
  for (const char* p = ps.start;;) {
    p = skip_blanks(ps, p);
    const char c = ps.at(p);
    if (!c) break;
    const bool opens = ps.word(p, "left") || ps.word(p, "right");
    switch (st) {
      case St::Start:
        if (c == '{') {
          p = skip_escape_open(ps, p);
        } else if (c == '(') {
          ++p;
        } else if (ps.driver_word(DBI_REQ_WORDS_BEFORE_TABLE, p)) {
          p = skip_word(ps, p);
        } else if (opens) {
          open_join(p);
        } else if (join_word(ps, p)) {
          return fail();
        } else {
          DBI_NAME_RECORD r;
          if (!read_table(ps, p, r)) return fail();
          table = table_text(r), has_table = true, has_alias = false;
          st = St::AfterTable;
        }
        break;
      case St::AfterTable:
        if (c == ',') {
          ++p, st = St::Start;
        } else if (c == '(' || c == ')') {
          return fail();
        } else if (ps.clause_keyword(p)) {
          return joins;
        } else if (ps.driver_word(DBI_REQ_WORDS_AFTER_TABLE, p) || ps.word(p, "as")) {
          p = skip_word(ps, p);
        } else if (opens) {
          open_join(p);
        } else if (join_word(ps, p)) {
          return fail();
        } else {
          p = read_alias(ps, p, alias);
          if (alias.empty()) return fail();
          has_alias = true;
        }
        break;
      case St::InJoin:
        if (opens) {
          kind = ps.word(p, "left") ? 1 : 2;
          p = skip_word(ps, p);
        } else if (ps.word(p, "outer") || ps.word(p, "join")) {
          p = skip_word(ps, p);
        } else if (join_word(ps, p)) {
          return fail();
        } else {
          DBI_NAME_RECORD r;
          if (!read_table(ps, p, r)) return fail();
          j->righttable = text_copy(t, table_text(r));
          st = St::AfterRight;
        }
        break;
      case St::AfterRight:
        if (ps.word(p, "on")) {
          p = skip_word(ps, p);
          if (!condition(p)) return fail();
          st = St::AfterJoin;
        } else if (ps.word(p, "as")) {
          p = skip_word(ps, p);
        } else if (strchr("{}(),", c) || ps.clause_keyword(p) || join_word(ps, p)) {
          return fail();
        } else {
          std::string right;
          p = read_alias(ps, p, right);
          if (right.empty()) return fail();
          j->rightalias = text_copy(t, right);
        }
        break;
      case St::AfterJoin:
        if (c == '{') {
          p = skip_escape_open(ps, p);
        } else if (strchr("}()", c)) {
          ++p;
        } else if (c == ',') {
          ++p, st = St::Start;
        } else if (ps.clause_keyword(p)) {
          return joins;
        } else if (opens) {
          open_join(p);
        } else {
          return fail();
        }
        break;
    }
  }
  // A join whose right table or condition is missing.
  if (st == St::InJoin || st == St::AfterRight) return fail();
  return joins;
}

}  // namespace dbi
