// The extended describe of a select: the tables of its FROM clause get
// their table records, and its described columns their tables and column
// attributes, merged here from the driver's attribute records or completed
// by a driver that does it itself.
#include <stddef.h>
#include <string.h>

#include <vector>

#include "dbiint.h"
#include "dbiparse.h"
#include "kvdbiattr.h"
#include "kvdbicat.h"
#include "kvdbisql.h"

namespace {

using dbi::each;
using dbi::ptr;
using dbi::send;
using dbi::word;

constexpr LONG kTableBuckets = 259;

// A table of the FROM clause with the table record it was given.
struct Table {
  DBI_TABLE_ENTRY* entry;
  DBI_TABLE* record;
  bool used = false;
};

void free_text(KVSTG_POOL* pool, char* text) {
  if (text) kvstg_fee(pool, text);
}

void* KVAPI table_name(void* item) { return ((DBI_TABLE*)item)->name; }

// Frees the records no column took.
void free_unused(DBI_TRANSACTION* t, std::vector<Table>& tables) {
  SH_LIST* unused = shlist_new(t->pool, nullptr);
  for (Table& table : tables)
    if (!table.used && table.record) shlist_insert(unused, table.record);
  DBI_DeleteDir(t->pool, unused);
}

// Request 70 for each table: the first record of the answer becomes the
// table's record. False on a failure or an empty answer.
bool table_records(DBI_TRANSACTION* t, std::vector<Table>& tables) {
  for (Table& table : tables) {
    t->arga = word(table.entry);
    t->owner = word(table.entry->owner);
    t->result = 0;
    send(t, DBI_REQ_TABLE_ATTRIBUTES);
    auto* answer = ptr<SH_LIST>(t->result);
    if (dbi::failed(t) || !answer || !answer->count) {
      DBI_DeleteDir(t->pool, answer);
      return false;
    }
    table.record = (DBI_TABLE*)shlist_get_first(answer);
    shlist_remove(answer);
    DBI_DeleteDir(t->pool, answer);
  }
  return true;
}

// The attribute texts of the driver's record take the place of the
// described column's; its name, type and value layout stay as described.
void merge_attributes(DBI_TRANSACTION* t, DBI_COLUMN* c, DBI_COLUMN* a) {
  // The fields lie unaligned in the packed record: read and written by copy.
  for (size_t at : {offsetof(DBI_COLUMN, initialvalue), offsetof(DBI_COLUMN, displayformat), offsetof(DBI_COLUMN, label),
                    offsetof(DBI_COLUMN, heading), offsetof(DBI_COLUMN, validation),
                    offsetof(DBI_COLUMN, validationmsg), offsetof(DBI_COLUMN, editstyle),
                    offsetof(DBI_COLUMN, headingtext), offsetof(DBI_COLUMN, tag)}) {
    char *mine, *theirs;
    memcpy(&theirs, (BYTE*)a + at, sizeof theirs);
    if (!theirs) continue;
    memcpy(&mine, (BYTE*)c + at, sizeof mine);
    free_text(t->pool, mine);
    memcpy((BYTE*)c + at, &theirs, sizeof theirs);
    memset((BYTE*)a + at, 0, sizeof theirs);
  }
  dbi::free_column(t->pool, a);
  // A display format is named in the catalogue; the column carries its text
  // and keeps the name (a pipeline copies the format under it).
  free_text(t->pool, c->formatname);
  c->formatname = nullptr;
  if (c->displayformat) {
    auto* format = t->formathash ? (DBI_ATTRIBUTE*)shhash_search((SH_HASH*)t->formathash, c->displayformat) : nullptr;
    c->formatname = c->displayformat;
    c->displayformat = format && format->value ? dbi::copy(t, format->value) : nullptr;
  }
}

// The attribute record of a column of the table (request 64), or null.
DBI_COLUMN* column_attributes(DBI_TRANSACTION* t, const char* column, const DBI_TABLE_ENTRY* table) {
  t->arga = word(column);
  t->argc = word(table->name);
  t->owner = word(table->owner);
  t->result = 0;
  send(t, DBI_REQ_COLUMN_ATTRIBUTES);
  return dbi::failed(t) ? nullptr : ptr<DBI_COLUMN>(t->result);
}

// Whether the table is the one the name (as written, or the table a
// described column reports) stands for.
bool names_table(const char* name, const Table& table) {
  return name && *name && (dbi::same_nocase(name, table.entry->name) || dbi::same_nocase(name, table.entry->correlation));
}

// The runtime's merge: the i-th parsed column belongs to the i-th described
// one. A column is asked of the table its qualifier or its description
// names; any other of each table in turn until one answers, the table then
// being that one (or the only one).
void merge(DBI_TRANSACTION* t, SH_LIST* parsed, std::vector<Table>& tables) {
  SH_LIST_NODE* node = t->columns->count ? t->columns->first : nullptr;
  each<DBI_COLUMN_ENTRY>(parsed, [&](DBI_COLUMN_ENTRY* e) {
    if (!node) return;
    auto* c = (DBI_COLUMN*)node->item;
    node = node == t->columns->last ? nullptr : node->next;
    if (e->expression || !e->text) return;
    Table* named = nullptr;
    for (Table& table : tables)
      if (!named && (names_table(e->qualifier, table) || (!e->qualifier[0] && (names_table(c->tablename, table) ||
                                                                              names_table(c->tabletext, table)))))
        named = &table;
    Table* found = named ? named : tables.size() == 1 ? &tables[0] : nullptr;
    for (Table& table : tables) {
      if (named && &table != named) continue;
      if (DBI_COLUMN* a = column_attributes(t, e->text, table.entry)) {
        merge_attributes(t, c, a);
        found = &table;
        break;
      }
    }
    if (found) {
      c->table = found->record;
      found->used = true;
    }
  });
}

// The driver completes the columns itself: a table record for each table,
// keyed by name, requests 101 and 110 with the hash, and request 111 for
// each column without a table name until a table answers that it is the
// column's.
void driver_completes(DBI_TRANSACTION* t, std::vector<Table>& tables) {
  SH_HASH* hash = shhash_new(kTableBuckets, table_name, 0, SHHASH_KEY_TEXT, t->pool, nullptr);
  for (Table& table : tables) {
    if (!table.record) {
      table.record = (DBI_TABLE*)kvstg_alc(t->pool, sizeof(DBI_TABLE), nullptr);
      memset(table.record, 0, sizeof *table.record);
      strcpy(table.record->name, table.entry->name);
      table.record->owner = dbi::copy(t, table.entry->owner);
    }
    shhash_insert(hash, table.record);
  }
  t->argc = word(hash);
  send(t, DBI_REQ_TABLE_ATTRIBUTE_FIND);
  if (!t->nocatalogue) {
    t->argc = word(hash);
    send(t, DBI_REQ_TABLE_ATTRIBUTE_NEXT);
    t->error = 0;
  }
  each<DBI_COLUMN>(t->columns, [&](DBI_COLUMN* c) {
    for (size_t i = 0; !c->tablename[0] && i < tables.size(); ++i) {
      t->arga = word(tables[i].entry->name);
      t->owner = word(tables[i].entry->owner);
      t->argc = word(c);
      t->result = 0;
      send(t, DBI_REQ_TABLE_ATTRIBUTE_END);
      if (t->result) strcpy(c->tablename, tables[i].entry->name);
    }
    for (Table& table : tables)
      if (c->tablename[0] && dbi::same_nocase(c->tablename, table.entry->name)) {
        c->table = table.record;
        table.used = true;
        break;
      }
  });
  shhash_delete(hash);
}

}  // namespace

int KVAPI DBI_DescribeExtra(DBI_TRANSACTION* t, const char* sql, SH_LIST** out) {
  *out = nullptr;
  if (!t->columns) {
    dbi::fail(t, "Where is my column list?!");
    return 0;
  }
  SH_LIST* from = nullptr;
  DBI_ParseFrom(t, sql, &from, nullptr);
  if (!from || !from->count) {
    DBI_FreePrepList(t, from);
    *out = t->columns;
    return 0;
  }
  std::vector<Table> tables;
  each<DBI_TABLE_ENTRY>(from, [&](DBI_TABLE_ENTRY* e) { tables.push_back(Table{e, nullptr}); });
  SH_LIST* parsed = nullptr;
  if (!table_records(t, tables)) {
    free_unused(t, tables);
    DBI_FreePrepList(t, from);
    return 0;
  }
  DBI_ParseColList(t, sql, from, 1, &parsed);
  bool loaded = parsed && parsed->count;
  if (!loaded) *out = t->columns;
  const auto load = [&](const void* hash, int(KVAPI * reload)(DBI_TRANSACTION*)) {
    if (!loaded || hash) return;
    reload(t);
    loaded = !dbi::failed(t);
  };
  load(t->validhash, DBI_ValidHash);
  load(t->formathash, DBI_FormatHash);
  load(t->edithash, DBI_EditStyleHash);
  if (loaded) {
    *out = t->columns;
    t->result = 0;
    if (t->describemode != 1) send(t, DBI_REQ_DESCRIBE_EXTRA_SELF);
    if (t->describemode != 1 && t->result)
      driver_completes(t, tables);
    else
      merge(t, parsed, tables);
  }
  free_unused(t, tables);
  DBI_FreeColBlkList(t, parsed);
  DBI_FreePrepList(t, from);
  return 0;
}
