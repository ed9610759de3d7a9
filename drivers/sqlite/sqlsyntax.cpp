// SQLite's syntax for the design tools. A primary key cannot be added to a
// table, so it is written as a unique index named after the table; foreign
// keys cannot be added at all, so there are no foreign-key options. Outer
// joins are written as LEFT and RIGHT OUTER JOINs, conditions of the same
// pair of tables joined by AND. The statements go to the block's statement
// list; the driver runs none of them.
#include "sqlsyntax.h"

#include <string.h>

#include <string>

#include "dbi_request_codes.h"
#include "drvvalues.h"
#include "kvdbisql.h"
#include "sqlliterals.h"

namespace sqldrv {

namespace {

template <typename T>
T* arg(DWORD w) {
  return (T*)(uintptr_t)w;
}

// A name part as SQLite takes it: delimited when it must be.
std::string part(const char* word) {
  std::string room(2 * strlen(word) + 3, '\0');
  delimit_name(word, room.data());
  return room[0] ? std::string(room.c_str()) : std::string(word);
}

// A table or column text of the parser (owner first): an empty owner left
// out.
std::string dotted(const char* text) {
  if (!text) return std::string();
  return text[0] == '.' ? text + 1 : text;
}

std::string key_index(DBI_TRANSACTION* t, std::string* drop) {
  const char* column = arg<const char>(t->argc);  // the key record begins with the column name
  const char* table = arg<const char>(t->argb);
  const char* owner = arg<const char>(t->owner);
  if (!column || !*column || !table || !*table) return std::string();
  const std::string schema = owner && *owner ? part(owner) + "." : std::string();
  const std::string index = part((std::string(table) + "_pkey").c_str());
  if (drop) *drop = "DROP INDEX IF EXISTS " + schema + index;
  return "CREATE UNIQUE INDEX " + schema + index + " ON " + part(table) + " (" + part(column) + ")";
}

void add_statement(DBI_TRANSACTION* t, const std::string& sql) {
  t->result = (DWORD)(uintptr_t)kvdrv::add_statement(t, sql);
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

bool outer_joins(DBI_TRANSACTION* t) {
  SH_LIST* list = arg<SH_LIST>(t->arga);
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

}  // namespace

bool syntax_request(DBI_TRANSACTION* t) {
  t->result = 0;
  switch (t->request) {
    case DBI_REQ_OUTER_JOIN_SYNTAX: return outer_joins(t);
    case DBI_REQ_FOREIGN_KEY_OPTIONS: return true;  // the record stays cleared
    case DBI_REQ_PRIMARY_KEY_SYNTAX: {
      const std::string create = key_index(t, nullptr);
      if (create.empty()) return false;
      add_statement(t, create);
      return true;
    }
    case DBI_REQ_ALTER_PRIMARY_KEY: {
      std::string drop;
      const std::string create = key_index(t, &drop);
      if (create.empty()) return false;
      add_statement(t, drop);
      add_statement(t, create);
      return true;
    }
    default: return false;
  }
}

}  // namespace sqldrv
