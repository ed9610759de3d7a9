// Records of the catalogue and the attribute tests: table records made and
// freed in a pool, the owner.name texts of a table list, requests asked
// directly, edit-style rows.
#ifndef KV_DBI_DBICATALOG_TESTING_H
#define KV_DBI_DBICATALOG_TESTING_H

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kvdbi.h"
#include "kvdbiattr.h"
#include "kvdbicat.h"

// A zeroed table record with the name.
inline DBI_TABLE* new_table(KVSTG_POOL* pool, const char* name) {
  auto* r = (DBI_TABLE*)kvstg_alc(pool, sizeof(DBI_TABLE), nullptr);
  memset(r, 0, sizeof *r);
  strcpy(r->name, name);
  return r;
}

// Frees a table record with all it holds.
inline void drop_table(KVSTG_POOL* pool, DBI_TABLE* r) {
  SH_LIST* one = shlist_new(pool, nullptr);
  shlist_insert(one, r);
  DBI_DeleteDir(pool, one);
}

// "owner.name" of each table of the list.
inline std::vector<std::string> table_names(SH_LIST* tables) {
  std::vector<std::string> out;
  for (auto* t = (DBI_TABLE*)shlist_get_first(tables); t; t = (DBI_TABLE*)shlist_get_next(tables))
    out.push_back(std::string(t->owner ? t->owner : "-") + "." + t->name);
  return out;
}

// The result word of a request sent through the attribute entry, with the
// texts at 419 and 447 and the owner at 487; the request must succeed.
inline DWORD ask_attribute(DBI_TRANSACTION* t, int code, const char* a, const char* c, const char* owner) {
  t->arga = (DWORD)(uintptr_t)a;
  t->argc = (DWORD)(uintptr_t)c;
  t->owner = (DWORD)(uintptr_t)owner;
  t->request = code;
  DBI_AttrInfo(t);
  EXPECT_EQ(+t->error, 0) << code << ": " << t->message;
  return t->result;
}

// An edit-style row as a caller hands it to DBI_EditUpdate.
inline DBI_ATTRIBUTE* new_style_row(KVSTG_POOL* pool, const char* name, const char* value, DWORD kind, DWORD row) {
  auto* e = (DBI_ATTRIBUTE*)kvstg_alc(pool, sizeof(DBI_ATTRIBUTE), nullptr);
  memset(e, 0, sizeof *e);
  e->name = kvstg_strdup(pool, name, nullptr);
  e->value = kvstg_strdup(pool, value, nullptr);
  e->kind = kind;
  e->row = row;
  return e;
}

// Frees the rows of a style list and the list.
inline void drop_style_rows(KVSTG_POOL* pool, SH_LIST* rows) {
  for (auto* e = (DBI_ATTRIBUTE*)shlist_get_first(rows); e; e = (DBI_ATTRIBUTE*)shlist_get_next(rows)) {
    kvstg_fee(pool, e->name);
    kvstg_fee(pool, e->value);
    kvstg_fee(pool, e);
  }
  shlist_delete(rows);
}

#endif
