// An existing destination table as the catalogue describes it, its unique
// key, whether it exists, and the names of a table made ready for SQL.
#include <string.h>

#include <string>
#include <vector>

#include <kvcrt.h>

#include "dbiint.h"
#include "kvdbisql.h"
#include "kvdbitext.h"
#include "pipeint.h"

using namespace dp;

namespace {

// A table record of the name and owner for a catalogue request; null when
// the name does not fit the record.
DBI_TABLE* lookup_record(DBI_TRANSACTION* t, const char* name, const char* owner) {
  // A name that fills the field exactly is refused too, since its terminator would not fit.
  if (!name || strlen(name) >= sizeof(DBI_TABLE::name)) return nullptr;
  auto* r = (DBI_TABLE*)kvstg_alc(t->pool, sizeof(DBI_TABLE), nullptr);
  memset(r, 0, sizeof *r);
  memcpy(r->name, name, strlen(name) + 1);
  r->owner = owner ? kvstg_strdup(t->pool, owner, nullptr) : nullptr;
  return r;
}

// The owner goes first because its pointer is read from the record.
void free_record(DBI_TRANSACTION* t, DBI_TABLE* r) {
  if (!r) return;
  if (r->owner) kvstg_fee(t->pool, r->owner);
  kvstg_fee(t->pool, r);
}

// The tables of the name and owner the catalogue lists (request 8).
SH_LIST* table_list(DBI_TRANSACTION* t, const char* name, const char* owner) {
  DBI_TABLE* r = lookup_record(t, name, owner);
  if (!r) return nullptr;
  DWORD answer = 0;
  t->result = 0;
  // The owner is lent to the transaction for this one call and cleared after it: DP_getTblDef
  // passes the text of a local string, which must not stay referenced.
  t->owner = dbi::word(owner);
  DBI_TableLoad(t, r, &answer);
  t->owner = 0;
  // A driver that finds the table answers the record itself: the list is
  // then that one table.
  if (answer == dbi::word(r)) {
    // The record now belongs to the list, so it is not freed here; the caller releases both
    // through the list.
    SH_LIST* one = shlist_new(t->pool, nullptr);
    shlist_insert(one, r);
    return one;
  }
  free_record(t, r);
  return dbi::ptr<SH_LIST>(answer);
}

void clear_key(DP_TABLE* table) {
  for (int i = 0; i < table->ncolumns; ++i) table->columns[i].key = table->columns[i].keypos = 0;
  table->nkeys = 0;
  table->keyname[0] = 0;
}

}  // namespace

// Returns 1 if the catalogue lists at least one such table. A lookup that yields no list gives 0
// as well, and result is reset so that its error does not linger on the transaction. An empty
// owner counts as none.
int KVAPI DP_TableStatus(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table) {
  (void)pipe;
  SH_LIST* list = table_list(t, table->name, table->owner && *table->owner ? table->owner : nullptr);
  const int exists = list && shlist_get_count(list) > 0;
  DBI_DeleteDir(t->pool, list);
  t->result = 0;
  return exists;
}

// Marks the unique key from a run of names, each ended by a zero byte and the run by an empty
// name: "id", "code" gives keypos 1 and 2 and nkeys 2. With other given, the search covers no more
// columns than other has, so a key on column 3 against a two-column source leaves no key.
void KVAPI DP_getKeyDef(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, const DP_TABLE* other) {
  (void)pipe;
  DWORD answer = 0;
  DBI_UniqueKey(t, table->name, table->owner, &answer);
  const char* names = DBI_ErrorSQL(t) ? nullptr : dbi::ptr<const char>(answer);
  clear_key(table);
  if (names) {
    // The key is named after the table, in at most 29 bytes.
    kvdbi_copy_cut(table->keyname, 30, table->name ? table->name : "");
    const int n = other && other->ncolumns < table->ncolumns ? other->ncolumns : table->ncolumns;
    int16_t position = 0;
    for (const char* name = names; *name; name += strlen(name) + 1) {
      ++position;
      DP_COLUMN* found = nullptr;
      for (int i = 0; i < n && !found; ++i)
        if (table->columns[i].name &&
            _mbsicmp((const unsigned char*)table->columns[i].name, (const unsigned char*)name) == 0)
          found = &table->columns[i];
      if (!found) {
        // Part of a unique key need not be unique, so one unmatched name discards the marks
        // already set. The break still reaches the release of the names below.
        clear_key(table);
        break;
      }
      found->key = 1;
      found->keypos = position;
      ++table->nkeys;
    }
    DBI_FreeMem(t, (void*)names);
  }
  t->arga = 0;
  t->owner = 0;
}

// The last part of the text is the name and the one before it the owner, so "sales.dbo.orders"
// looks up orders of dbo; a single part takes the log-in user as owner. The caller owns the block
// returned.
DP_TABLE* KVAPI DP_getTblDef(DP_PIPE* pipe, const char* text) {
  DBI_TRANSACTION* t = pipe->dest;
  const char quote = delimiter(t);
  while (text && *text == ' ') ++text;
  const bool quoted = text && *text == quote;
  const std::vector<std::string> parts = split_name(text ? text : "", quote);
  const std::string name = parts.back();
  const std::string owner = parts.size() >= 2 ? parts[parts.size() - 2] : std::string(t->userid ? t->userid : "");

  SH_LIST* tables = table_list(t, name.c_str(), owner.empty() ? nullptr : owner.c_str());
  const auto* entry = tables ? (DBI_TABLE*)shlist_get_first(tables) : nullptr;
  SH_LIST* columns = nullptr;
  if (entry) {
    t->arga = t->argc = dbi::word(entry);
    t->argb = 1;
    t->owner = dbi::word(entry->owner);
    t->result = 0;
    t->request = DBI_REQ_TABLE_EXPLODE;
    DBI_DatabaseInfo(t);
    t->owner = 0;
    if (!DBI_ErrorSQL(t)) columns = dbi::ptr<SH_LIST>(t->result);
  }
  int n = columns ? (int)shlist_get_count(columns) : 0;
  // n drops to 0 while columns stays set: nothing is copied, but the list is still freed below.
  if (!table_fits(n)) {
    fail(pipe, -2, 'P', kMsgTooManyColumns, n, DP_MAX_COLUMNS);
    n = 0;
  }
  DP_TABLE* table = new_table(pipe, n);
  if (entry) {
    table->name = copy(pipe, entry->name);
    table->owner = copy(pipe, entry->owner);
  }
  if (quoted) {
    table->quoted = 1;
    table->givenname = copy(pipe, text);
  }
  const DP_TABLE* source = pipe->sourcetable;
  int i = 0;
  walk<DBI_COLUMN>(n ? columns : nullptr, [&](const DBI_COLUMN* d) {
    DP_COLUMN* c = &table->columns[i];
    c->name = copy(pipe, d->name);
    c->dbtype = copy(pipe, d->nativetypetext);
    c->nativetype = (int32_t)d->nativetype;
    c->type = (int32_t)d->type;
    c->scale = (int32_t)d->scale;
    c->width = (int32_t)(d->displaywidth ? d->displaywidth : d->length);
    // Types 1, 2 and 14 take one byte more than the length, so 10 becomes 11.
    c->buflen = (int32_t)d->length + (c->type == 1 || c->type == 2 || c->type == 14);
    // initialvalue falls back to the type's default text; defaultvalue keeps just what the
    // catalogue gave, null included.
    c->initialvalue = d->initialvalue ? copy(pipe, d->initialvalue) : DP_SetDefaultText(pipe, c->type);
    c->defaultvalue = copy(pipe, d->initialvalue);
    c->nulls = d->nulls == DBI_NULLS_ALLOWED ? DBI_NULLS_ALLOWED : DBI_NULLS_NOT_ALLOWED;
    DP_SetBindType(c, c->type);
    DP_MatchKVtype(pipe->pool, pipe->sub, (SH_LIST*)t->typelist, c, c->type, 0);
    // The default is built in the bind type of the source column at the same position, or in the
    // column's own where the source has none there.
    if (c->nulls == DBI_NULLS_NOT_ALLOWED) {
      const int32_t bind = source && i < source->ncolumns ? source->columns[i].bindtype : c->bindtype;
      c->defaultbind = DP_SetDefaultBind(pipe, bind, c->initialvalue);
    }
    return ++i == n;
  });
  // Must be set before DP_getKeyDef, which clears and searches this many columns.
  table->ncolumns = (int16_t)n;
  if (columns) {
    walk<DBI_COLUMN>(columns, [t](DBI_COLUMN* d) { return dbi::free_column(t->pool, d), false; });
    shlist_delete(columns);
  }
  // entry points into this list, so it has to outlive the copying of the name and owner.
  DBI_DeleteDir(t->pool, tables);
  if (table->name) DP_getKeyDef(pipe, t, table, source);
  return table;
}

void KVAPI DP_PrepareSQLNames(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table) {
  // Every part of every name goes through the connection's delimiting, so
  // that a name from another database's catalogue neither breaks nor
  // changes a statement.
  if (!table->quoted || !table->givenname) {
    drop(pipe, table->givenname);
    table->givenname = copy(pipe, table_name(t, table->qualifier, table->owner, table->name, true));
  }
  const char quote = delimiter(t);
  for (int i = 0; i < table->ncolumns; ++i) {
    DP_COLUMN* c = &table->columns[i];
    drop(pipe, c->rawname);
    // Cleared before the name check, since a column without a name gets no new rawname.
    c->rawname = nullptr;
    if (!c->name) continue;
    // A name that begins with the quote counts as delimited already; the rest of it is not
    // examined.
    c->rawname = copy(pipe, c->name[0] == quote ? std::string(c->name) : delimited(t, c->name));
  }
}
