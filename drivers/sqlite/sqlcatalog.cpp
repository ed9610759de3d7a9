// The SQLite driver's catalogue: table lists, a table's columns, keys and
// foreign keys, the tables referring to it, its unique key, view texts and
// execution plans, read from SQLite's schema tables and table-valued
// pragmas. An owner is a schema ("main", "temp" or an attached name); no
// owner means "main". Names are bound as parameters or quoted as
// identifiers, never pasted as they are.
#include <stdio.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "dbi_request_codes.h"
#include "kvdbicat.h"
#include "drvvalues.h"
#include "kvdbitext.h"
#include "sqlcatalog.h"
#include "sqlvalues.h"

namespace {

using sqldrv::arg;
using kvdrv::to_cp932;
using kvdrv::to_utf8;

// A statement finalized when it goes out of scope.
struct Query {
  sqlite3_stmt* st = nullptr;
  int rc = SQLITE_DONE;
  Query() = default;
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query() { sqlite3_finalize(st); }
  // Prepares the UTF-8 text and binds the texts to ?1, ?2, ...
  bool open(sqlite3* db, const std::string& sql, std::initializer_list<std::string> texts) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    int i = 0;
    for (const std::string& text : texts)
      if (sqlite3_bind_text(st, ++i, text.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK) return false;
    return true;
  }
  bool row() { return (rc = sqlite3_step(st)) == SQLITE_ROW; }
  // Whether the last step failed rather than ended.
  bool failed() const { return rc != SQLITE_ROW && rc != SQLITE_DONE; }
  // Column i as a code page 932 text; empty for NULL.
  std::string text(int i) {
    const unsigned char* v = sqlite3_column_text(st, i);
    return v ? to_cp932((const char*)v) : std::string();
  }
  bool null(int i) { return sqlite3_column_type(st, i) == SQLITE_NULL; }
  int number(int i) { return sqlite3_column_int(st, i); }
};

// A UTF-8 identifier in double quotes, inner quotes doubled.
std::string quoted(const std::string& name) { return kvdrv::enclosed(name.c_str(), '"'); }

// The schema of an owner text (code page 932), as UTF-8.
std::string schema_of(const char* owner) { return owner && *owner ? to_utf8(owner) : std::string("main"); }

// The schema of a table record, else of the owner argument at 487.
std::string schema_of(const DBI_TABLE* table, const char* owner) {
  return schema_of(table && table->owner && *table->owner ? table->owner : owner);
}

KVSTG_POOL* pool_of(DBI_TRANSACTION* t) { return t->pool; }

char* pool_text(DBI_TRANSACTION* t, const std::string& text) { return kvstg_strdup(pool_of(t), text.c_str(), nullptr); }

template <typename T>
T* record(DBI_TRANSACTION* t) {
  auto* r = (T*)kvstg_alc(pool_of(t), sizeof(T), nullptr);
  if (r) memset(r, 0, sizeof *r);
  return r;
}

// Whether the table (or view) exists: SQLite's own "no such table" when not.
bool exists(sqlite3* db, const std::string& schema, const std::string& table) {
  Query q;
  return q.open(db, "SELECT * FROM " + quoted(schema) + "." + quoted(table) + " LIMIT 0", {});
}

// A list of table records from a query answering name and schema.
SH_LIST* table_list(DBI_TRANSACTION* t, Query& q) {
  SH_LIST* list = shlist_new(pool_of(t), nullptr);
  while (q.row()) {
    auto* table = record<DBI_TABLE>(t);
    kvdbi_copy_cut(table->name, sizeof table->name, q.text(0).c_str());
    table->owner = pool_text(t, q.text(1));
    shlist_insert(list, table);
  }
  return list;
}

// The user tables and views of every schema (system tables: SQLite's own
// "sqlite_" tables, the schema table first), ordered by schema and name.
bool database_load(DBI_TRANSACTION* t, sqlite3* db, bool system) {
  Query q;
  const char* sql = system ? "SELECT name, schema FROM pragma_table_list WHERE name LIKE 'sqlite\\_%' ESCAPE '\\' "
                             "ORDER BY schema <> 'main', schema, name <> 'sqlite_schema' AND name <> "
                             "'sqlite_temp_schema', name"
                           : "SELECT name, schema FROM pragma_table_list WHERE name NOT LIKE 'sqlite\\_%' ESCAPE "
                             "'\\' ORDER BY schema <> 'main', schema, name";
  if (!q.open(db, sql, {})) return false;
  if (system) DBI_DeleteDir(pool_of(t), arg<SH_LIST>(t->argc));
  t->result = (DWORD)(uintptr_t)table_list(t, q);
  return true;
}

// The columns of a table: name, declared type, not-null flag, default,
// place in the primary key, number.
constexpr const char* kColumns =
    "SELECT name, type, \"notnull\", dflt_value, pk, cid FROM pragma_table_info(?1, ?2) ORDER BY cid";

// A catalogue column or key record from a row of kColumns.
template <typename R>
void fill_column(R* r, Query& q) {
  const std::string decl = q.text(1);
  kvdbi_copy_cut(r->name, sizeof r->name, q.text(0).c_str());
  kvdbi_copy_cut(r->nativetype, sizeof r->nativetype, decl.c_str());
  r->type = sqldrv::declared_type(decl.c_str());
  r->words[0] = sqldrv::declared_length(decl.c_str(), r->type);
  r->nulls = q.number(2) ? 'N' : 'Y';
  r->position = (DWORD)q.number(5) + 1;
}

// The describe records of the table's columns.
bool table_explode(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  const std::string schema = schema_of(table, arg<const char>(t->owner)), name = to_utf8(table->name);
  Query q;
  if (!exists(db, schema, name) || !q.open(db, kColumns, {name, schema})) return false;
  SH_LIST* list = shlist_new(pool_of(t), nullptr);
  while (q.row()) {
    auto* c = record<DBI_COLUMN>(t);
    const std::string decl = q.text(1);
    c->name = pool_text(t, q.text(0));
    c->sqlname = pool_text(t, q.text(0));
    c->tabletext = pool_text(t, table->name);
    c->nativetypetext = pool_text(t, decl);
    c->type = sqldrv::declared_type(decl.c_str());
    c->length = sqldrv::declared_length(decl.c_str(), c->type);
    c->nulls = q.number(2) ? DBI_NULLS_NOT_ALLOWED : DBI_NULLS_ALLOWED;
    if (!q.null(3)) c->initialvalue = pool_text(t, q.text(3));
    c->keycolumn = q.number(4) > 0;
    c->updatable = 1;
    c->position = (DWORD)q.number(5) + 1;
    shlist_insert(list, c);
  }
  t->result = (DWORD)(uintptr_t)list;
  return true;
}

// The column that stands for the row id of a rowid table (its single key
// column declared exactly INTEGER), or the empty text.
std::string rowid_alias(sqlite3* db, const std::string& schema, const std::string& table) {
  Query q, kind;
  if (!kind.open(db, "SELECT wr FROM pragma_table_list WHERE name = ?1 COLLATE NOCASE AND schema = ?2 AND type = 'table'", {table, schema}) ||
      !kind.row() || kind.number(0))
    return std::string();
  if (!q.open(db, "SELECT name, upper(type) = 'INTEGER', count(*) OVER () FROM pragma_table_info(?1, ?2) WHERE pk > 0",
              {table, schema}) ||
      !q.row() || !q.number(1) || q.number(2) != 1)
    return std::string();
  return (const char*)sqlite3_column_text(q.st, 0);
}

// The catalogue records of the table's columns; the key members are marked
// by the column detail.
bool table_columns(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  const std::string schema = schema_of(table, nullptr), name = to_utf8(table->name);
  Query q;
  if (!exists(db, schema, name) || !q.open(db, kColumns, {name, schema})) return false;
  const std::string alias = rowid_alias(db, schema, name);
  SH_LIST* list = shlist_new(pool_of(t), nullptr);
  while (q.row()) {
    auto* c = record<DBI_TABLE_COLUMN>(t);
    fill_column(c, q);
    c->identity = !alias.empty() && to_utf8(c->name) == alias;
    shlist_insert(list, c);
  }
  t->result = (DWORD)(uintptr_t)list;
  t->argf = 0;
  return true;
}

bool column_detail(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table, DBI_TABLE_COLUMN* c) {
  Query q;
  if (!q.open(db, "SELECT pk FROM pragma_table_info(?1, ?2) WHERE name = ?3",
              {to_utf8(table->name), schema_of(table, nullptr), to_utf8(c->name)}))
    return false;
  if (q.row() && q.number(0) > 0) c->keymember = 'Y';
  return true;
}

// Whether the table has a row id that no column stands for.
bool row_identity(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  Query q;
  if (!q.open(db, "SELECT type = 'table' AND NOT wr FROM pragma_table_list WHERE name = ?1 COLLATE NOCASE AND schema = ?2",
              {to_utf8(table->name), schema_of(table, nullptr)}))
    return false;
  t->result = q.row() && q.number(0) ? 1 : 0;
  return true;
}

// The columns of the table's primary key, else of its first unique index,
// in key order: the index's name (null for the primary key) with its columns.
std::string key_index(sqlite3* db, const std::string& schema, const std::string& table) {
  Query q;
  if (!q.open(db,
              "SELECT name FROM pragma_index_list(?1, ?2) WHERE \"unique\" ORDER BY origin <> 'pk', seq DESC",
              {table, schema}) ||
      !q.row())
    return std::string();
  return (const char*)sqlite3_column_text(q.st, 0);
}

// The key's column names (code page 932), each ended by a terminator.
bool key_columns(sqlite3* db, const std::string& schema, const std::string& table, std::string* out) {
  Query q;
  // A rowid table's INTEGER PRIMARY KEY has no index: its key is in the
  // table's columns.
  if (!q.open(db, "SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk", {table, schema})) return false;
  std::string names;
  while (q.row()) names += q.text(0) + '\0';
  if (names.empty()) {
    const std::string index = key_index(db, schema, table);
    Query i;
    if (!index.empty() && i.open(db, "SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno", {index, schema}))
      while (i.row()) names += i.text(0) + '\0';
  }
  *out = names;
  return true;
}

// The key record of the first column of the first unique index, when the
// table has no primary key: the answer of request 199 (0 when none).
bool unique_index_key(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  const std::string schema = schema_of(table, arg<const char>(t->owner)), name = to_utf8(table->name);
  t->result = 0;
  const std::string index = key_index(db, schema, name);
  if (index.empty()) return true;
  Query q;
  if (!q.open(db,
              "SELECT c.name, c.type, c.\"notnull\", c.dflt_value, c.pk, c.cid FROM pragma_index_info(?1, ?2) AS i JOIN "
              "pragma_table_info(?3, ?2) AS c ON c.cid = i.cid ORDER BY i.seqno LIMIT 1",
              {index, schema, name}))
    return false;
  if (!q.row()) return true;
  auto* k = record<DBI_PRIMARY_KEY>(t);
  fill_column(k, q);
  t->result = (DWORD)(uintptr_t)k;
  return true;
}

bool foreign_keys(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  Query q;
  if (!q.open(db, "SELECT \"from\", \"table\", \"to\", id, seq FROM pragma_foreign_key_list(?1, ?2) ORDER BY id, seq",
              {to_utf8(table->name), schema_of(table, arg<const char>(t->owner))}))
    return false;
  SH_LIST* list = shlist_new(pool_of(t), nullptr);
  while (q.row()) {
    auto* f = record<DBI_FOREIGN_KEY>(t);
    kvdbi_copy_cut(f->column, sizeof f->column, q.text(0).c_str());
    kvdbi_copy_cut(f->table, sizeof f->table, q.text(1).c_str());
    kvdbi_copy_cut(f->refcolumn, sizeof f->refcolumn, q.text(2).c_str());
    f->id = (DWORD)q.number(3);
    f->sequence = (DWORD)q.number(4);
    shlist_insert(list, f);
  }
  t->result = (DWORD)(uintptr_t)list;
  return true;
}

// The tables of the schema with a foreign key to the table.
bool key_references(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  const char* owner = arg<const char>(t->owner);
  const std::string schema = owner && *owner ? schema_of(owner) : schema_of(table, nullptr);
  Query q;
  if (!q.open(db,
              "SELECT DISTINCT l.name, l.schema FROM pragma_table_list AS l, pragma_foreign_key_list(l.name, l.schema) "
              "AS f WHERE l.schema = ?2 AND l.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE ORDER BY l.name",
              {to_utf8(table->name), schema}))
    return false;
  t->result = (DWORD)(uintptr_t)table_list(t, q);
  return true;
}

bool unique_key(DBI_TRANSACTION* t, sqlite3* db) {
  const std::string schema = schema_of(arg<const char>(t->owner)), name = to_utf8(arg<const char>(t->arga));
  std::string names;
  if (!exists(db, schema, name) || !key_columns(db, schema, name, &names)) return false;
  // The names, each terminated, and an empty name after the last.
  char* list = names.empty() ? nullptr : (char*)kvstg_alc(pool_of(t), (DWORD)names.size() + 1, nullptr);
  if (list) memcpy(list, names.data(), names.size()), list[names.size()] = 0;
  t->result = (DWORD)(uintptr_t)list;
  return true;
}

bool view_text(DBI_TRANSACTION* t, sqlite3* db) {
  Query q;
  if (!q.open(db, "SELECT sql FROM " + quoted(schema_of(arg<const char>(t->owner))) +
                      ".sqlite_schema WHERE type = 'view' AND name = ?1",
              {to_utf8(arg<const char>(t->arga))}))
    return false;
  t->result = q.row() ? (DWORD)(uintptr_t)pool_text(t, q.text(0)) : 0;
  return true;
}

// The plan's steps, one line each.
bool exec_plan(DBI_TRANSACTION* t, sqlite3* db) {
  Query q;
  const char* sql = arg<const char>(t->arga);
  if (!q.open(db, "EXPLAIN QUERY PLAN " + to_utf8(sql ? sql : ""), {})) return false;
  std::string plan;
  while (q.row()) plan += q.text(3) + "\r\n";
  if (q.failed()) return false;
  t->result = (DWORD)(uintptr_t)pool_text(t, plan);
  return true;
}

bool table_load(DBI_TRANSACTION* t, sqlite3* db, DBI_TABLE* table) {
  Query q;
  if (!q.open(db, "SELECT 1 FROM pragma_table_list WHERE name = ?1 COLLATE NOCASE AND schema = ?2", {to_utf8(table->name), schema_of(table, nullptr)}))
    return false;
  t->result = q.row() ? (DWORD)(uintptr_t)table : 0;
  return true;
}

}  // namespace

namespace sqldrv {

Outcome catalogue(DBI_TRANSACTION* t, sqlite3* db) {
  auto* table = arg<DBI_TABLE>(t->arga);
  t->result = 0;
  bool done = false;
  switch (t->request) {
    case DBI_REQ_DATABASE_LOAD: done = database_load(t, db, false); break;
    case DBI_REQ_SYSTEM_DATABASE_LOAD: done = database_load(t, db, true); break;
    case DBI_REQ_TABLE_LOAD: done = table_load(t, db, table); break;
    case DBI_REQ_TABLE_EXPLODE: done = table_explode(t, db, table); break;
    case DBI_REQ_TABLE_COLUMNS: done = table_columns(t, db, table); break;
    case DBI_REQ_COLUMN_DETAIL: done = column_detail(t, db, table, arg<DBI_TABLE_COLUMN>(t->argc)); break;
    case DBI_REQ_TABLE_EXPLODE_BEGIN: done = row_identity(t, db, table); break;
    case DBI_REQ_TABLE_EXPLODE_NEXT: done = unique_index_key(t, db, table); break;
    case DBI_REQ_TABLE_EXPLODE_END: done = foreign_keys(t, db, table); break;
    case DBI_REQ_PRIMARY_KEY_REFERENCES: done = key_references(t, db, table); break;
    case DBI_REQ_UNIQUE_KEY: done = unique_key(t, db); break;
    case DBI_REQ_VIEW_TEXT: done = view_text(t, db); break;
    case DBI_REQ_EXEC_PLAN: done = exec_plan(t, db); break;
    case DBI_REQ_PROC_INFO:
      // SQLite keeps no procedures.
      t->result = (DWORD)(uintptr_t)shlist_new(pool_of(t), nullptr);
      return kAnswered;
    default:
      return kNotSupported;
  }
  return done ? kAnswered : kFailed;
}

}  // namespace sqldrv
