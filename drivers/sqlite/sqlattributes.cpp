// The SQLite driver's extended column attributes, kept in catalogue tables
// of the database:
//   kvcatfmt (fmtname, fmtfrmt, fmttype, fmtjust)             display formats
//   kvcatvld (valname, valvald, valtype, valcntr, valmsg)     validation rules
//   kvcatedt (edtname, edtedit, edtvalue, edtctrl, edtseqn, edtflag,
//             primary key (edtname, edtseqn))                 edit-style rows
//   kvcattbl (tabname, tabowner, tabcmnt [, the font columns]) table comments and fonts
//   kvcatcol (tabname, tabowner, colname, collabel, colhead, colfmt, colvld,
//             coledit, colinit, colcmnt)                      column attributes
// A table that does not exist reads as empty.
#include <string.h>

#include <initializer_list>
#include <string>

#include "dbi_request_codes.h"
#include "kvdbiattr.h"
#include "kvdbicat.h"
#include "drvpipe.h"
#include "drvvalues.h"
#include "kvdbitext.h"
#include "sqlattributes.h"
#include "sqlvalues.h"

namespace {

using sqldrv::arg;
using kvdrv::to_cp932;
using kvdrv::to_utf8;

constexpr LONG kBuckets = 127;

void* KVAPI entry_name(void* item) { return ((DBI_ATTRIBUTE*)item)->name; }

// A column of the current row as a pool text (code page 932), null for NULL.
char* text_of(DBI_TRANSACTION* t, sqlite3_stmt* st, int i) {
  const unsigned char* v = sqlite3_column_text(st, i);
  return v ? kvstg_strdup(t->pool, to_cp932((const char*)v).c_str(), nullptr) : nullptr;
}

bool table_exists(sqlite3* db, const char* table) {
  sqlite3_stmt* st = nullptr;
  const bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                                        -1, &st, nullptr) == SQLITE_OK &&
                     sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  return found;
}

// The rows of a catalogue query as attribute entries of a new hash: the
// query answers name, value, kind, second text, row and flags (NULL where a
// table has no such column).
bool load_hash(DBI_TRANSACTION* t, sqlite3* db, const char* table, const char* sql) {
  SH_HASH* hash = shhash_new(kBuckets, entry_name, 0, SHHASH_KEY_TEXT, t->pool, nullptr);
  t->result = (DWORD)(uintptr_t)hash;
  if (!table_exists(db, table)) return true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto* e = (DBI_ATTRIBUTE*)kvstg_alc(t->pool, sizeof(DBI_ATTRIBUTE), nullptr);
    memset(e, 0, sizeof *e);
    e->name = text_of(t, st, 0);
    if (!e->name) e->name = kvstg_strdup(t->pool, "", nullptr);
    e->value = text_of(t, st, 1);
    e->kind = (DWORD)sqlite3_column_int(st, 2);
    e->second = text_of(t, st, 3);
    e->row = (DWORD)sqlite3_column_int(st, 4);
    e->flags = (DWORD)sqlite3_column_int64(st, 5);
    shhash_insert(hash, e);
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// A text as an SQL literal; NULL for none.
std::string literal(const char* text) { return text ? kvdrv::enclosed(text, '\'') : std::string("NULL"); }

// One statement per row of the style, in the list's order: the row's place
// in the style is its sequence number.
bool edit_update(DBI_TRANSACTION* t) {
  SH_LIST* rows = arg<SH_LIST>(t->argc);
  int seq = 0;
  for (SH_LIST_NODE* n = rows ? rows->first : nullptr; n; n = n == rows->last ? nullptr : n->next) {
    auto* r = (const DBI_ATTRIBUTE*)n->item;
    kvdrv::add_statement(t, "INSERT OR REPLACE INTO kvcatedt (edtname, edtedit, edtvalue, edtctrl, edtseqn, edtflag) VALUES (" +
                         literal(r->name) + ", " + literal(r->value) + ", " + literal(r->second) + ", " +
                         std::to_string(r->kind) + ", " + std::to_string(++seq) + ", " + std::to_string(r->flags) + ")");
  }
  return true;
}

// Prepares the UTF-8 text with the code page 932 texts bound to ?1, ?2, ...
sqlite3_stmt* query(sqlite3* db, const char* sql, std::initializer_list<const char*> texts) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return nullptr;
  int i = 0;
  for (const char* text : texts) sqlite3_bind_text(st, ++i, to_utf8(text ? text : "").c_str(), -1, SQLITE_TRANSIENT);
  return st;
}

const char* owner_or_main(DWORD owner) {
  const char* o = arg<const char>(owner);
  return o && *o ? o : "main";
}

// The attribute record of one column: its label, heading, format,
// validation rule, edit style, initial value and comment; 0 when the
// catalogue has none.
bool column_attributes(DBI_TRANSACTION* t, sqlite3* db) {
  if (!table_exists(db, "kvcatcol")) return true;
  sqlite3_stmt* st = query(db,
                           "SELECT collabel, colhead, colfmt, colvld, coledit, colinit, colcmnt FROM kvcatcol WHERE "
                           "tabname = ?1 COLLATE NOCASE AND colname = ?2 COLLATE NOCASE AND coalesce(tabowner, "
                           "'main') = ?3",
                           {arg<const char>(t->argc), arg<const char>(t->arga), owner_or_main(t->owner)});
  if (!st) return false;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    auto* c = (DBI_COLUMN*)kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr);
    memset(c, 0, sizeof *c);
    c->label = text_of(t, st, 0);
    c->heading = text_of(t, st, 1);
    c->displayformat = text_of(t, st, 2);
    c->validation = text_of(t, st, 3);
    c->editstyle = text_of(t, st, 4);
    c->initialvalue = text_of(t, st, 5);
    c->tag = text_of(t, st, 6);
    t->result = (DWORD)(uintptr_t)c;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The table record of a table of the statement (its name at the start of
// the item at 419): a list of one record with the table's comment, empty
// when the table does not exist.
bool table_attributes(DBI_TRANSACTION* t, sqlite3* db) {
  const char* name = arg<const char>(t->arga);
  const char* owner = owner_or_main(t->owner);
  SH_LIST* list = shlist_new(t->pool, nullptr);
  t->result = (DWORD)(uintptr_t)list;
  sqlite3_stmt* st = query(db, "SELECT 1 FROM pragma_table_list WHERE name = ?1 COLLATE NOCASE AND schema = ?2", {name, owner});
  if (!st) return false;
  const bool found = sqlite3_step(st) == SQLITE_ROW;
  sqlite3_finalize(st);
  if (!found) return true;
  auto* table = (DBI_TABLE*)kvstg_alc(t->pool, sizeof(DBI_TABLE), nullptr);
  memset(table, 0, sizeof *table);
  kvdbi_copy_cut(table->name, sizeof table->name, name);
  table->owner = kvstg_strdup(t->pool, owner, nullptr);
  shlist_insert(list, table);
  if (!table_exists(db, "kvcattbl")) return true;
  st = query(db, "SELECT tabcmnt FROM kvcattbl WHERE tabname = ?1 COLLATE NOCASE AND coalesce(tabowner, 'main') = ?2",
             {name, owner});
  if (!st) return false;
  if (sqlite3_step(st) == SQLITE_ROW) table->comment = text_of(t, st, 0);
  sqlite3_finalize(st);
  // The fonts, where the catalogue's table keeps them.
  st = query(db, (std::string("SELECT ") + kvdrv::kFontColumns +
                  " FROM kvcattbl WHERE tabname = ?1 COLLATE NOCASE AND coalesce(tabowner, 'main') = ?2")
                     .c_str(),
             {name, owner});
  if (!st) return true;
  if (sqlite3_step(st) == SQLITE_ROW) {
    std::string held[kvdrv::kFontColumnCount];
    const char* texts[kvdrv::kFontColumnCount];
    for (int i = 0; i < kvdrv::kFontColumnCount; ++i) {
      const unsigned char* v = sqlite3_column_text(st, i);
      if (v) held[i] = to_cp932((const char*)v);
      texts[i] = v ? held[i].c_str() : nullptr;
    }
    kvdrv::catalogue_fonts(table->fonts, texts);
  }
  sqlite3_finalize(st);
  return true;
}

}  // namespace

namespace sqldrv {

Outcome attributes(DBI_TRANSACTION* t, sqlite3* db) {
  t->result = 0;
  bool done = false;
  switch (t->request) {
    case DBI_REQ_FORMAT_HASH:
      done = load_hash(t, db, "kvcatfmt", "SELECT fmtname, fmtfrmt, fmttype, NULL, NULL, NULL FROM kvcatfmt");
      break;
    case DBI_REQ_VALID_HASH:
      done = load_hash(t, db, "kvcatvld", "SELECT valname, valvald, valtype, valmsg, NULL, NULL FROM kvcatvld");
      break;
    case DBI_REQ_EDIT_STYLE_HASH:
      done = load_hash(t, db, "kvcatedt",
                       "SELECT edtname, edtedit, edtctrl, edtvalue, edtseqn, edtflag FROM kvcatedt ORDER BY edtname, edtseqn");
      break;
    case DBI_REQ_EDIT_UPDATE: done = edit_update(t); break;
    case DBI_REQ_COLUMN_ATTRIBUTES: done = column_attributes(t, db); break;
    case DBI_REQ_TABLE_ATTRIBUTES: done = table_attributes(t, db); break;
    // The attributes of a table about to be dropped go with it; a table of
    // the connection's own is the main database's.
    case DBI_REQ_DDL_BEFORE_DROP:
      done = kvdrv::attribute_deletes(
          t, [&](const char* table, bool& has) { return has = table_exists(db, table), true; },
          [t](const DBI_DDL_TABLE* table) {
            const char* owner = kvdrv::own_owner(t, table->owner) ? "main" : table->owner;
            return "tabname = " + kvdrv::enclosed(table->name, '\'') + " COLLATE NOCASE AND coalesce(tabowner, 'main') = " +
                   kvdrv::enclosed(owner, '\'');
          });
      break;
    case DBI_REQ_DESCRIBE_EXTRA_SELF:
      // The runtime merges the attributes into the described columns.
      return kAnswered;
    default:
      return kNotSupported;
  }
  return done ? kAnswered : kFailed;
}

}  // namespace sqldrv
