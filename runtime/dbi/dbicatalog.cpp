// Catalogue services: the table lists (through the table-list cache of a
// dialog connection), a table's columns, keys and foreign keys, the
// references to its primary key, its unique key, the procedures, the texts
// of procedures and views, and the execution plan of a statement.
#include <string.h>

#include <initializer_list>

#include "dbiint.h"
#include "kvdbicat.h"

namespace {

using dbi::ptr;
using dbi::send;
using dbi::word;

// The items of a list, walked by its nodes so that the list's current
// position stays where its owner left it.
template <typename T, typename F>
void each(SH_LIST* list, F fn) {
  for (SH_LIST_NODE* n = list ? list->first : nullptr; n; n = n == list->last ? nullptr : n->next) fn((T*)n->item);
}

void free_text(KVSTG_POOL* pool, void* text) {
  if (text) kvstg_fee(pool, text);
}

// The result word of the request just sent, or 0 when it failed.
DWORD answer(DBI_TRANSACTION* t) { return dbi::failed(t) ? 0 : t->result; }

// A key record made from a key column of request 10.
DBI_PRIMARY_KEY* key_of(DBI_TRANSACTION* t, const DBI_TABLE_COLUMN* c) {
  auto* k = (DBI_PRIMARY_KEY*)kvstg_alc(t->pool, sizeof(DBI_PRIMARY_KEY), nullptr);
  if (!k) return nullptr;
  memset(k, 0, sizeof *k);
  memcpy(k->name, c->name, sizeof k->name);
  k->type = c->type;
  memcpy(k->words, c->words, sizeof k->words);
  k->position = c->position;
  memcpy(k->nativetype, c->nativetype, sizeof k->nativetype);
  k->nulls = c->nulls;
  return k;
}

// A table record's arguments at 419 and 447.
void table_arguments(DBI_TRANSACTION* t, DBI_TABLE* table) {
  t->arga = word(table);
  t->argc = word(table);
}

// A text the driver answered, handed out; null when the request failed.
int hand_out_text(DBI_TRANSACTION* t, int code, char** out) {
  send(t, code);
  if (out) *out = ptr<char>(answer(t));
  return 0;
}

}  // namespace

int KVAPI DBI_DatabaseLoad(DBI_TRANSACTION* t, SH_LIST** out) {
  if (dbi::table_list_cache_read(t, dbi::kUserTables, out)) return 0;
  t->arga = 0;
  send(t, DBI_REQ_DATABASE_LOAD);
  *out = ptr<SH_LIST>(answer(t));
  if (!dbi::failed(t)) dbi::table_list_cache_write(t, dbi::kUserTables, *out);
  return 0;
}

int KVAPI DBI_SystemDatabaseLoad(DBI_TRANSACTION* t, SH_LIST* old, SH_LIST** out) {
  if (dbi::table_list_cache_read(t, dbi::kSystemTables, out)) {
    DBI_DeleteDir(t->pool, old);
    return 0;
  }
  t->arga = 0;
  t->argc = word(old);
  send(t, DBI_REQ_SYSTEM_DATABASE_LOAD);
  *out = ptr<SH_LIST>(answer(t));
  if (!dbi::failed(t)) dbi::table_list_cache_write(t, dbi::kSystemTables, *out);
  return 0;
}

int KVAPI DBI_TableLoad(DBI_TRANSACTION* t, DBI_TABLE* table, DWORD* out) {
  t->arga = word(table);
  send(t, DBI_REQ_TABLE_LOAD);
  *out = answer(t);
  return 0;
}

int KVAPI DBI_TableExplode(DBI_TRANSACTION* t, DBI_TABLE* table, int keys) {
  // The described columns.
  each<DBI_COLUMN>(table->described, [&](DBI_COLUMN* c) { dbi::free_column(t->pool, c); });
  if (table->described) shlist_delete(table->described);
  table->described = nullptr;
  table_arguments(t, table);
  t->argb = 1;
  t->owner = word(table->owner);
  send(t, DBI_REQ_TABLE_EXPLODE);
  if (dbi::failed(t)) return 0;
  table->described = ptr<SH_LIST>(t->result);
  if (table->describeonly) return 0;

  // The catalogue's columns, each with its detail; a key column makes the
  // primary key record, a later one replacing an earlier one.
  table_arguments(t, table);
  t->argf = 0;
  send(t, DBI_REQ_TABLE_COLUMNS);
  if (dbi::failed(t)) return 0;
  table->columns = ptr<SH_LIST>(t->result);
  bool key_known = t->argf != 0, identity = false, stopped = false;
  each<DBI_TABLE_COLUMN>(table->columns, [&](DBI_TABLE_COLUMN* c) {
    if (stopped) return;
    if (c->identity) identity = true;
    ++table->columncount;
    t->arga = word(table);
    t->argc = word(c);
    send(t, DBI_REQ_COLUMN_DETAIL);
    if (dbi::failed(t)) {
      stopped = true;
      return;
    }
    if (c->keymember != 'Y') return;
    free_text(t->pool, table->primarykey);
    table->primarykey = key_of(t, c);
    key_known = true;
  });
  if (stopped) return 0;
  if (!identity) {
    table_arguments(t, table);
    send(t, DBI_REQ_TABLE_EXPLODE_BEGIN);
    if (!dbi::failed(t) && t->result) table->rowidentity = 1;
  }
  if (!keys || table->describeonly) return 0;

  // A key the driver finds itself, then the foreign keys, which are optional.
  auto key_arguments = [&] {
    table_arguments(t, table);
    t->owner = word(table->owner);
    t->argb = 1;
    t->argd = word(table->described);
  };
  if (!key_known) {
    key_arguments();
    send(t, DBI_REQ_TABLE_EXPLODE_NEXT);
    table->primarykey = ptr<void>(answer(t));
  }
  key_arguments();
  send(t, DBI_REQ_TABLE_EXPLODE_END);
  table->foreignkeys = ptr<SH_LIST>(answer(t));
  t->error = 0;
  return 0;
}

int KVAPI DBI_PrimaryKeyReferences(DBI_TRANSACTION* t, DBI_TABLE* table, const char* owner, DWORD third,
                                   DWORD* out) {
  t->arga = word(table);
  t->owner = word(owner);
  t->argc = third;
  send(t, DBI_REQ_PRIMARY_KEY_REFERENCES);
  *out = answer(t);
  return 0;
}

int KVAPI DBI_UniqueKey(DBI_TRANSACTION* t, const char* table, const char* owner, DWORD* out) {
  t->arga = word(table);
  t->owner = owner ? word(owner) : word(t->userid);
  send(t, DBI_REQ_UNIQUE_KEY);
  *out = t->result;
  return 0;
}

int KVAPI DBI_FreeMem(DBI_TRANSACTION* t, void* memory) {
  free_text(t->pool, memory);
  return 0;
}

int KVAPI DBI_ProcInfo(DBI_TRANSACTION* t, SH_LIST** out) {
  send(t, DBI_REQ_PROC_INFO);
  *out = ptr<SH_LIST>(t->result);
  return 0;
}

int KVAPI DBI_ProcText(DBI_TRANSACTION* t, const char* procedure, char** out) {
  t->argc = word(procedure);
  return hand_out_text(t, DBI_REQ_PROC_TEXT, out);
}

int KVAPI DBI_ViewText(DBI_TRANSACTION* t, const char* owner, const char* view, char** out) {
  if (owner) t->owner = word(owner);
  t->arga = word(view);
  return hand_out_text(t, DBI_REQ_VIEW_TEXT, out);
}

int KVAPI DBI_ExecPlan(DBI_TRANSACTION* t, const char* statement, char** out) {
  t->arga = word(statement);
  return hand_out_text(t, DBI_REQ_EXEC_PLAN, out);
}

int KVAPI DBI_DeleteDir(KVSTG_POOL* pool, SH_LIST* tables) {
  if (!tables) return 0;
  each<DBI_TABLE>(tables, [&](DBI_TABLE* table) {
    each<DBI_COLUMN>(table->described, [&](DBI_COLUMN* c) { dbi::free_column(pool, c); });
    if (table->described) shlist_delete(table->described);
    shlist_deleteFree(table->columns);
    for (void* text : {(void*)table->owner, (void*)table->text141, (void*)table->text341, table->primarykey,
                       (void*)table->comment})
      free_text(pool, text);
    shlist_deleteFree(table->foreignkeys);
    kvstg_fee(pool, table);
  });
  shlist_delete(tables);
  return 0;
}

int KVAPI DBI_DeleteProcDir(KVSTG_POOL* pool, SH_LIST* procedures) {
  if (!procedures) return 0;
  each<DBI_PROC>(procedures, [&](DBI_PROC* p) {
    free_text(pool, p->owner);
    free_text(pool, p->second);
    kvstg_fee(pool, p);
  });
  shlist_delete(procedures);
  return 0;
}

int KVAPI DBI_FreePrepList(DBI_TRANSACTION* t, SH_LIST* list) {
  shlist_deleteFree(list);
  return 0;
}

int KVAPI DBI_FreeColBlkList(DBI_TRANSACTION* t, SH_LIST* list) {
  if (!list) return 0;
  each<char*>(list, [&](char** item) {
    free_text(t->pool, item[0]);
    kvstg_fee(t->pool, item);
  });
  shlist_delete(list);
  return 0;
}

int KVAPI DBI_FreeWhereList(DBI_TRANSACTION* t, SH_LIST* list) {
  if (!list) return 0;
  each<BYTE>(list, [&](BYTE* item) {
    for (int at : {0, 12, 4, 8}) {
      char* text;
      memcpy(&text, item + at, sizeof text);
      free_text(t->pool, text);
    }
    kvstg_fee(t->pool, item);
  });
  shlist_delete(list);
  return 0;
}
