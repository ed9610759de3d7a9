// The drivers' shared syntax: the statement list and standard outer joins.
#include "drvsyntax.h"

#include <string.h>

#include "drvoutcome.h"
#include "drvvalues.h"
#include "kvdbisql.h"

namespace kvdrv {

namespace {

// A table or column text of the parser (owner first): an empty owner left
// out.
std::string dotted(const char* text) {
  if (!text) return std::string();
  return text[0] == '.' ? text + 1 : text;
}

bool same_tables(const DBI_OUTER_JOIN* a, const DBI_OUTER_JOIN* b) {
  const auto same = [](const char* x, const char* y) { return (x ? std::string(x) : "") == (y ? std::string(y) : ""); };
  const auto left_kept = [](const DBI_OUTER_JOIN* j) { return j->outer && j->left && strcmp(j->outer, j->left) == 0; };
  return left_kept(a) == left_kept(b) && same(a->lefttable, b->lefttable) && same(a->righttable, b->righttable) &&
         same(a->leftalias, b->leftalias) && same(a->rightalias, b->rightalias);
}

std::string table_of(const char* table, const char* alias) {
  return dotted(table) + (alias && *alias ? std::string(" ") + alias : "");
}

}  // namespace

bool outer_joins(DBI_TRANSACTION* t) {
  SH_LIST* list = ptr<SH_LIST>(t->arga);
  std::string out;
  const DBI_OUTER_JOIN* previous = nullptr;
  for (auto* j = list ? (DBI_OUTER_JOIN*)shlist_get_first(list) : nullptr; j; j = (DBI_OUTER_JOIN*)shlist_get_next(list)) {
    if (!j->left || !j->right || !j->righttable) return false;
    const std::string condition = dotted(j->left) + " " + (j->op ? j->op : "=") + " " + dotted(j->right);
    const bool left = j->outer && strcmp(j->outer, j->left) == 0;
    if (previous && same_tables(previous, j)) {
      out += " AND " + condition;
    } else {
      if (!previous) out = table_of(j->lefttable, j->leftalias);
      out += std::string(left ? " LEFT" : " RIGHT") + " OUTER JOIN " + table_of(j->righttable, j->rightalias) + " ON " +
             condition;
    }
    previous = j;
  }
  if (out.empty()) return false;
  t->result = (DWORD)(uintptr_t)kvstg_strdup(t->pool, out.c_str(), nullptr);
  return true;
}

void add_result_statement(DBI_TRANSACTION* t, const std::string& sql) {
  t->result = (DWORD)(uintptr_t)add_statement(t, sql);
}

}  // namespace kvdrv
