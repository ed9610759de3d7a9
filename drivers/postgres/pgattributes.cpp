// The PostgreSQL driver's extended column attributes, kept in tables of the
// session's schema search path:
//   kvcatfmt (fmtname, fmtfrmt, fmttype, fmtjust)             display formats
//   kvcatvld (valname, valvald, valtype, valcntr, valmsg)     validation rules
//   kvcatedt (edtname, edtedit, edtvalue, edtctrl, edtseqn, edtflag,
//             primary key (edtname, edtseqn))                 edit-style rows
//   kvcattbl (tabname, tabowner, tabcmnt [, the font columns]) table comments and fonts
//   kvcatcol (tabname, tabowner, colname, collabel, colhead, colfmt, colvld,
//             coledit, colinit, colcmnt)                      column attributes
// A table that does not exist reads as empty; names compare without regard
// to case, an owner that is NULL standing for the current schema.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dbi_request_codes.h"
#include "drvpipe.h"
#include "drvvalues.h"
#include "kvdbiattr.h"
#include "kvdbicat.h"
#include "kvdbitext.h"
#include "pgcatalog.h"

namespace pgdrv {

namespace {

constexpr LONG kBuckets = 127;

template <typename T>
T* arg(DWORD w) {
  return (T*)(uintptr_t)w;
}

DWORD word(const void* p) { return (DWORD)(uintptr_t)p; }

void* KVAPI entry_name(void* item) { return ((DBI_ATTRIBUTE*)item)->name; }

// Whether the table is on the session's search path, in *exists; false when
// the check itself failed.
bool table_exists(const Query& query, const char* table, bool* exists) {
  Result q(query("SELECT to_regclass($1::text) IS NOT NULL", {table}));
  if (!q) return false;
  *exists = q.count() && q.text(0, 0) == "t";
  return true;
}

// The rows of a catalogue query as attribute entries of a new hash: the
// query answers name, value, kind, second text, row and flags.
bool load_hash(DBI_TRANSACTION* t, const Query& query, const char* table, const std::string& sql) {
  SH_HASH* hash = shhash_new(kBuckets, entry_name, 0, SHHASH_KEY_TEXT, t->pool, nullptr);
  t->result = word(hash);
  bool exists = false;
  if (!table_exists(query, table, &exists)) return false;
  if (!exists) return true;
  Result q(query(sql, {}));
  if (!q) return false;
  for (int i = 0; i < q.count(); ++i) {
    auto* e = (DBI_ATTRIBUTE*)kvstg_alc(t->pool, sizeof(DBI_ATTRIBUTE), nullptr);
    memset(e, 0, sizeof *e);
    e->name = q.pool_text(t, i, 0);
    if (!e->name) e->name = kvstg_strdup(t->pool, "", nullptr);
    e->value = q.pool_text(t, i, 1);
    e->kind = (DWORD)q.number(i, 2);
    e->second = q.pool_text(t, i, 3);
    e->row = (DWORD)q.number(i, 4);
    e->flags = (DWORD)strtoll(PQgetvalue(q.r, i, 5), nullptr, 10);
    shhash_insert(hash, e);
  }
  return true;
}

// A text as an SQL literal; NULL for none.
std::string literal(const char* text) { return text ? kvdrv::enclosed(text, '\'') : std::string("NULL"); }

// One statement per row of the style, in the list's order: the row's place
// in the style is its sequence number, an existing row is replaced.
bool edit_update(DBI_TRANSACTION* t) {
  SH_LIST* rows = arg<SH_LIST>(t->argc);
  int seq = 0;
  for (SH_LIST_NODE* n = rows && rows->count ? rows->first : nullptr; n; n = n == rows->last ? nullptr : n->next) {
    auto* r = (const DBI_ATTRIBUTE*)n->item;
    kvdrv::add_statement(t, "INSERT INTO kvcatedt (edtname, edtedit, edtvalue, edtctrl, edtseqn, edtflag) VALUES (" +
                                literal(r->name) + ", " + literal(r->value) + ", " + literal(r->second) + ", " +
                                std::to_string(r->kind) + ", " + std::to_string(++seq) + ", " +
                                std::to_string(r->flags) +
                                ") ON CONFLICT (edtname, edtseqn) DO UPDATE SET edtedit = excluded.edtedit, edtvalue "
                                "= excluded.edtvalue, edtctrl = excluded.edtctrl, edtflag = excluded.edtflag");
  }
  return true;
}

std::string utf8(DWORD text) {
  const char* s = arg<const char>(text);
  return kvdrv::to_utf8(s ? s : "");
}

// The attribute record of one column: its label, heading, format,
// validation rule, edit style, initial value and comment; 0 when the
// catalogue has none.
bool column_attributes(DBI_TRANSACTION* t, const Query& query) {
  bool exists = false;
  if (!table_exists(query, "kvcatcol", &exists)) return false;
  if (!exists) return true;
  Result q(query("SELECT collabel, colhead, colfmt, colvld, coledit, colinit, colcmnt FROM kvcatcol WHERE lower(tabname) "
               "= lower($1::text) AND lower(colname) = lower($2::text) AND coalesce(tabowner, current_schema()) = " +
                   schema_sql(3) + " LIMIT 1",
               {utf8(t->argc), utf8(t->arga), schema_param(arg<const char>(t->owner))}));
  if (!q) return false;
  if (!q.count()) return true;
  auto* c = (DBI_COLUMN*)kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr);
  memset(c, 0, sizeof *c);
  c->label = q.pool_text(t, 0, 0);
  c->heading = q.pool_text(t, 0, 1);
  c->displayformat = q.pool_text(t, 0, 2);
  c->validation = q.pool_text(t, 0, 3);
  c->editstyle = q.pool_text(t, 0, 4);
  c->initialvalue = q.pool_text(t, 0, 5);
  c->tag = q.pool_text(t, 0, 6);
  t->result = word(c);
  return true;
}

// The table record of a table of the statement (its name at the start of
// the item at 419): a list of one record with the table's schema and
// comment, empty when the table does not exist.
bool table_attributes(DBI_TRANSACTION* t, const Query& query) {
  const char* name = arg<const char>(t->arga);
  SH_LIST* list = shlist_new(t->pool, nullptr);
  t->result = word(list);
  const std::string schema = schema_param(arg<const char>(t->owner));
  Result found(query("SELECT " + schema_sql(2) + " WHERE EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = "
                   "c.relnamespace WHERE n.nspname = " + schema_sql(2) +
                   " AND c.relname::text IN ($1::text, lower($1::text)))",
                   {utf8(t->arga), schema}));
  if (!found) return false;
  if (!found.count()) return true;
  auto* table = (DBI_TABLE*)kvstg_alc(t->pool, sizeof(DBI_TABLE), nullptr);
  memset(table, 0, sizeof *table);
  kvdbi_copy_cut(table->name, sizeof table->name, name);
  table->owner = found.pool_text(t, 0, 0);
  shlist_insert(list, table);
  bool exists = false;
  if (!table_exists(query, "kvcattbl", &exists)) return false;
  if (!exists) return true;
  Result q(query("SELECT tabcmnt FROM kvcattbl WHERE lower(tabname) = lower($1::text) AND coalesce(tabowner, "
               "current_schema()) = " + schema_sql(2) + " LIMIT 1",
               {utf8(t->arga), schema}));
  if (!q) return false;
  if (q.count()) table->comment = q.pool_text(t, 0, 0);
  // The fonts, where the catalogue's table keeps them.
  Result fonts(query("SELECT 1 FROM information_schema.columns WHERE table_name = 'kvcattbl' AND column_name = "
                     "'tabdfhgt'", {}));
  if (!fonts) return false;
  if (!fonts.count()) return true;
  Result f(query(std::string("SELECT ") + kvdrv::kFontColumns +
                     " FROM kvcattbl WHERE lower(tabname) = lower($1::text) AND coalesce(tabowner, current_schema()) = " +
                     schema_sql(2) + " LIMIT 1",
                 {utf8(t->arga), schema}));
  if (!f) return false;
  if (!f.count()) return true;
  std::string held[kvdrv::kFontColumnCount];
  const char* texts[kvdrv::kFontColumnCount];
  for (int i = 0; i < kvdrv::kFontColumnCount; ++i) {
    if (!f.null(0, i)) held[i] = kvdrv::to_cp932(f.text(0, i).c_str());
    texts[i] = f.null(0, i) ? nullptr : held[i].c_str();
  }
  kvdrv::catalogue_fonts(table->fonts, texts);
  return true;
}

}  // namespace

bool attributes(DBI_TRANSACTION* t, const Query& query) {
  t->result = 0;
  switch (t->request) {
    case DBI_REQ_FORMAT_HASH:
      return load_hash(t, query, "kvcatfmt", "SELECT fmtname, fmtfrmt, fmttype, NULL, 0, 0 FROM kvcatfmt");
    case DBI_REQ_VALID_HASH:
      return load_hash(t, query, "kvcatvld", "SELECT valname, valvald, valtype, valmsg, 0, 0 FROM kvcatvld");
    case DBI_REQ_EDIT_STYLE_HASH:
      return load_hash(t, query, "kvcatedt",
                       "SELECT edtname, edtedit, edtctrl, edtvalue, edtseqn, edtflag FROM kvcatedt ORDER BY edtname, "
                       "edtseqn");
    case DBI_REQ_EDIT_UPDATE: return edit_update(t);
    case DBI_REQ_COLUMN_ATTRIBUTES: return column_attributes(t, query);
    case DBI_REQ_TABLE_ATTRIBUTES: return table_attributes(t, query);
    // The attributes of a table about to be dropped go with it; a table of
    // the connection's own user is the current schema's.
    case DBI_REQ_DDL_BEFORE_DROP:
      return kvdrv::attribute_deletes(
          t, [&](const char* table, bool& has) { return table_exists(query, table, &has); },
          [t](const DBI_DDL_TABLE* table) {
            return "lower(tabname) = lower(" + kvdrv::enclosed(table->name, '\'') +
                   ") AND coalesce(tabowner, current_schema()) = " +
                   (kvdrv::own_owner(t, table->owner) ? std::string("current_schema()")
                                                      : kvdrv::enclosed(table->owner, '\''));
          });
    // The runtime merges the attributes into the described columns.
    default: return true;
  }
}

}  // namespace pgdrv
