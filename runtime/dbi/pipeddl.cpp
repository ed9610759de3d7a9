// The DDL of a pipeline's destination table: the catalogue directory records
// that describe the table, its key and its blobs, the requests with which the
// destination driver turns them into statements, and their execution.
#include <string.h>

#include "dbiint.h"
#include "kvdbisql.h"
#include "kvdbitext.h"
#include "pipeint.h"

using namespace dp;

namespace {

// A text that fits a name field of the directory records (129 bytes).
bool fits_name(const char* text) { return !text || strlen(text) < 129; }

// A table entry of the destination table's name and owner, with an empty
// column list; null when a name does not fit its field.
DBI_DDL_TABLE* table_entry(DP_PIPE* pipe, const DP_TABLE* dest) {
  // Checked before anything is allocated, because the memcpy below has no bound of its own: 128
  // characters and the end zero just fit.
  if (!dest->name || !fits_name(dest->name) || !fits_name(dest->owner)) return nullptr;
  auto* e = (DBI_DDL_TABLE*)alloc(pipe, sizeof(DBI_DDL_TABLE));
  memcpy(e->name, dest->name, strlen(dest->name) + 1);
  // The entry holds its own copy of the owner, so freeing the blocks leaves the destination
  // table's text alone.
  e->owner = copy(pipe, dest->owner);
  e->columns = shlist_new(pipe->pool, pipe->sub);
  return e;
}

DBI_DDL_COLUMN* column_entry(DP_PIPE* pipe, const char* name) {
  auto* c = (DBI_DDL_COLUMN*)alloc(pipe, sizeof(DBI_DDL_COLUMN));
  c->name = copy(pipe, name);
  return c;
}

SH_LIST* one_table(DP_PIPE* pipe, DBI_DDL_TABLE* e) {
  // The builders return this one-entry list, the form in which syntax_request hands blocks to the
  // driver.
  SH_LIST* list = shlist_new(pipe->pool, pipe->sub);
  shlist_insert(list, e);
  return list;
}

// The key columns of the destination table in ascending key position
// (columns of one position in table order) into the entry's column list;
// their number.
int32_t key_columns(DP_PIPE* pipe, const DP_TABLE* dest, DBI_DDL_TABLE* e) {
  int32_t taken = 0;
  // Starting at 0 and ending at nkeys covers positions counted from 0 or from 1. For columns a and
  // b at positions 2 and 1, pass 0 finds nothing, pass 1 takes b and pass 2 takes a.
  for (int pos = 0; pos <= dest->nkeys && taken < dest->nkeys; ++pos)
    for (int i = 0; i < dest->ncolumns && taken < dest->nkeys; ++i) {
      const DP_COLUMN& c = dest->columns[i];
      if (!c.key || c.keypos != pos) continue;
      shlist_insert(e->columns, column_entry(pipe, c.name));
      ++taken;
    }
  // The count is what was found, which is below nkeys when a key column's position lies outside
  // the range searched.
  e->columncount = (DWORD)taken;
  return taken;
}

// A key needs a name and at least one column; otherwise the key builders return null and no key
// statement is made.
bool has_key(const DP_TABLE* dest) { return dest && dest->keyname[0] && dest->nkeys > 0; }

// Hands the blocks to the destination driver for one statement request.
int syntax_request(DP_PIPE* pipe, int code, SH_LIST* blocks, HWND window, int16_t option) {
  DBI_TRANSACTION* t = pipe->dest;
  t->argc = dbi::word(blocks);
  t->argb = dbi::word(window);
  t->argf = (DWORD)(int32_t)option;
  if (code == DBI_REQ_DDL_ATTRIBUTES) t->argg = 0;
  // The owner is lent from the destination table for this call and cleared below, so the
  // connection keeps no pointer into a table that may be freed.
  t->owner = dbi::word(pipe->desttable->owner);
  // Asks for the statements to be collected in t->syntax, to be run later by DP_ApplyDDLSyntax. It
  // is reset right after the request so that later requests are not affected.
  t->syntaxonly = 1;
  t->request = code;
  DBI_DatabaseInfo(t);
  t->syntaxonly = 0;
  t->owner = 0;
  return DBI_ErrorSQL(t);
}

}  // namespace

SH_LIST* KVAPI DP_BuildCreateBlks(DP_PIPE* pipe) {
  const DP_TABLE* dest = pipe->desttable;
  DBI_DDL_TABLE* e = dest ? table_entry(pipe, dest) : nullptr;
  if (!e) return nullptr;
  for (int i = 0; i < dest->ncolumns; ++i) {
    const DP_COLUMN& c = dest->columns[i];
    DBI_DDL_COLUMN* d = column_entry(pipe, c.name);
    d->width = c.width;
    d->nativetype = c.nativetype;
    d->type = c.type;
    d->scale = c.scale;
    // Any setting other than an explicit "not allowed" counts as nulls allowed.
    d->nulls = c.nulls == DBI_NULLS_NOT_ALLOWED ? DBI_NULLS_NOT_ALLOWED : DBI_NULLS_ALLOWED;
    d->widthgiven = c.widthgiven;
    d->defaultvalue = copy(pipe, c.defaultvalue);
    shlist_insert(e->columns, d);
  }
  // Active blobs follow the ordinary columns and always allow nulls, whatever their source says.
  walk<DP_BLOB>(pipe->blobs, [&](const DP_BLOB* b) {
      if (!b->active) return false;
      DBI_DDL_COLUMN* d = column_entry(pipe, b->dest.name);
      d->width = b->dest.width;
      d->scale = b->dest.scale;
      d->nativetype = b->dest.nativetype;
      d->type = b->dest.type;
      d->nulls = DBI_NULLS_ALLOWED;
      shlist_insert(e->columns, d);
      return false;
    });
  // Counted from the list so that blobs are included: 5 columns and 3 blobs, 2 of them active,
  // give 7.
  e->columncount = shlist_get_count(e->columns);
  return one_table(pipe, e);
}

SH_LIST* KVAPI DP_BuildNdxBlks(DP_PIPE* pipe) {
  const DP_TABLE* dest = pipe->desttable;
  if (!has_key(dest)) return nullptr;
  DBI_DDL_TABLE* e = table_entry(pipe, dest);
  if (!e) return nullptr;
  auto* index = (DBI_DDL_INDEX*)alloc(pipe, sizeof(DBI_DDL_INDEX));
  kvdbi_copy_cut(index->name, sizeof index->name, dest->keyname);
  // One call fills the entry's column list and its count; the index takes the same number.
  index->columncount = key_columns(pipe, dest, e);
  index->unique = index->one265 = 1;
  kvdbi_copy_cut(index->owner, sizeof index->owner, dest->owner);
  e->indexes = shlist_new(pipe->pool, pipe->sub);
  shlist_insert(e->indexes, index);
  return one_table(pipe, e);
}

SH_LIST* KVAPI DP_BuildPrimaryKeyBlks(DP_PIPE* pipe) {
  const DP_TABLE* dest = pipe->desttable;
  // This limit also bounds the loop that fills key->ordinals. key_statements turns to a unique
  // index for larger keys before it gets here.
  if (!has_key(dest) || dest->nkeys > DP_MAX_PRIMARY_KEY) return nullptr;
  DBI_DDL_TABLE* e = table_entry(pipe, dest);
  if (!e) return nullptr;
  auto* key = (DBI_DDL_PRIMARY_KEY*)alloc(pipe, sizeof(DBI_DDL_PRIMARY_KEY));
  kvdbi_copy_cut(key->name, sizeof key->name, dest->keyname);
  key->columncount = key_columns(pipe, dest, e);
  // The columns are already in key order, so the ordinals simply count from 1: three key columns
  // give 1, 2, 3.
  for (DWORD i = 0; i < key->columncount; ++i) key->ordinals[i] = i + 1;
  key->table = e;
  kvdbi_copy_cut(key->owner, sizeof key->owner, dest->owner);
  e->primarykey = key;
  return one_table(pipe, e);
}

int KVAPI DP_BuildCreateSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option) {
  return syntax_request(pipe, DBI_REQ_DDL_CREATE_TABLE, blocks, window, option);
}

// Statements run in list order, so for an existing table this has to be called before
// DP_BuildCreateSyntax.
int KVAPI DP_BuildDropSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option) {
  return syntax_request(pipe, DBI_REQ_DDL_DROP_TABLE, blocks, window, option);
}

int KVAPI DP_BuildNdxSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option) {
  return syntax_request(pipe, DBI_REQ_DDL_INDEX, blocks, window, option);
}

// Comes before the drop request, and DP_CreateTable skips it for a connection without a catalogue.
int KVAPI DP_BuildExistingSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option) {
  return syntax_request(pipe, DBI_REQ_DDL_BEFORE_DROP, blocks, window, option);
}

int KVAPI DP_BuildAttrSyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option) {
  const int failed = syntax_request(pipe, DBI_REQ_DDL_ATTRIBUTES, blocks, window, option);
  DBI_TRANSACTION* t = pipe->dest;
  // The catalogue inserts join the same list, but only after the driver's request succeeded. The
  // return value reports that request alone.
  if (!failed && t->syntax) DP_CatalogueInserts(pipe, t, pipe->source, blocks);
  return failed;
}

int KVAPI DP_BuildPrimaryKeySyntax(DP_PIPE* pipe, SH_LIST* blocks, HWND window, int16_t option) {
  DBI_TRANSACTION* t = pipe->dest;
  const auto* e = blocks ? (const DBI_DDL_TABLE*)shlist_get_first(blocks) : nullptr;
  // The primary key has its own call instead of syntax_request; without blocks it is passed a null
  // key.
  DBI_CreateNoLogPKeySyntax(t, e ? e->primarykey : nullptr, pipe->desttable->owner, window, option);
  t->owner = 0;
  return DBI_ErrorSQL(t);
}

int KVAPI DP_ApplyDDLSyntax(DBI_TRANSACTION* t, HWND window) {
  (void)window;
  walk<const char>(t->syntax, [t](const char* statement) {
    DBI_Step(t, statement);
    // A statement that finds no rows is no failure, so its code is cleared and the run goes on. A
    // real error ends the walk with the code still in t, while earlier statements stay done unless
    // the caller rolls back.
    if (t->error == DBI_DBCODE_NO_DATA) t->error = 0;
    return DBI_ErrorSQL(t) != 0;
  });
  return DBI_ErrorSQL(t) ? t->error : 0;
}

// DP_CreateTable calls this between its two runs, so the create statements are not run again with
// the attribute statements.
void KVAPI DP_DestroySyntax(DBI_TRANSACTION* t) { DBI_DeleteSyntaxList(t); }

void KVAPI DP_DestroyCreateBlks(DP_PIPE* pipe, SH_LIST* blocks) { DBI_DeleteDir(pipe->pool, blocks); }

int KVAPI DP_CheckKeytype(DBI_TRANSACTION* t) {
  auto ask = [t](int code) {
    // Reset before each question, so a request that sets no result counts as 0 and not as the
    // previous answer.
    t->result = 0;
    t->request = code;
    DBI_AttrInfo(t);
    return t->result;
  };
  // A primary key needs the answers nonzero, 0 and 0, and a later question is asked only while the
  // earlier ones fit. Answers of 1, 0, 1 give a unique index.
  const bool primary = ask(DBI_REQ_KEY_TYPE_CHECK) != 0 && ask(DBI_REQ_KEY_TYPE_269) == 0 && ask(DBI_REQ_KEY_TYPE_274) == 0;
  return primary ? DP_KEY_PRIMARY : DP_KEY_UNIQUE_INDEX;
}
