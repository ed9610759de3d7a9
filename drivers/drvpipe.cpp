// The pipeline's type list and destination DDL, shared by the drivers.
#include "drvpipe.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "dbi_request_codes.h"
#include "drvoutcome.h"
#include "drvvalues.h"
#include "kvdbiddl.h"
#include "kvdbitext.h"

namespace kvdrv {

namespace {

// Calls f on the elements in list order, and not at all for a null list. The walk's position
// belongs to the list, since the next element is asked for by the list alone, so f must not walk
// the same list. f cannot end the walk early: callers that want to stop keep a flag of their own.
template <typename T, typename F>
void each(SH_LIST* list, F f) {
  for (auto* e = list ? (T*)shlist_get_first(list) : nullptr; e; e = (T*)shlist_get_next(list)) f(e);
}

std::string text_of(const char* s) { return s ? s : ""; }

// The table's name, after its owner when the DBMS takes one and the owner
// is not the connection's own user.
std::string table_name(const DBI_TRANSACTION* t, const PipeDialect& d, const DBI_DDL_TABLE* table) {
  // An owner given with the table wins over the transaction's. An empty owner counts as the user's
  // own in own_owner, so it adds no prefix and no stray dot.
  const std::string owner = table->owner ? table->owner : text_of(ptr<const char>(t->owner));
  return (d.owners && !own_owner(t, owner.c_str()) ? d.name(owner.c_str()) + "." : std::string()) + d.name(table->name);
}

// The DBMS type of a column: the entry of its identifier, else the first
// of its type code.
const PipeType* type_of(const PipeDialect& d, const DBI_DDL_COLUMN* c) {
  // An identifier of 0 means that none was given. This pass runs over the whole list first, so
  // that an exact identifier late in the list beats an earlier entry that merely shares the type
  // code.
  for (size_t i = 0; i < d.count; ++i)
    if (c->nativetype && d.types[i].native == c->nativetype) return &d.types[i];
  // Several types may share a code, so the order of d.types decides which one a column gets here.
  for (size_t i = 0; i < d.count; ++i)
    if (d.types[i].code == c->type) return &d.types[i];
  return nullptr;
}

// The result is always false, so that a caller can record the failure and leave in one statement.
bool refused(DBI_TRANSACTION* t, const std::string& why) {
  t->error = DBI_ERROR_RUNTIME;
  t->dbcode = DBI_DBCODE_FAILED;
  kvdbi_copy_cut(t->message, sizeof t->message, why.c_str());
  return false;
}

bool create_table(DBI_TRANSACTION* t, const PipeDialect& d, const DBI_DDL_TABLE* table) {
  std::string columns;
  // The walk cannot be stopped from inside, so a column without a name or type only clears this
  // flag, and the whole statement is dropped after the walk.
  bool fits = true;
  each<DBI_DDL_COLUMN>(table->columns, [&](const DBI_DDL_COLUMN* c) {
    const PipeType* type = type_of(d, c);
    if (!type || !c->name) return void(fits = false);
    std::string def = d.name(c->name) + " " + type->name;
    char size[32] = "";
    // Width 10 and scale 2 give "(10,2)" for a type that takes a scale and "(10)" for one that
    // takes a width alone. When no width is given, or it is 0, the type name stands bare.
    if (type->width && c->widthgiven && c->width) {
      if (type->scale)
        snprintf(size, sizeof size, "(%lu,%lu)", (unsigned long)c->width, (unsigned long)c->scale);
      else
        snprintf(size, sizeof size, "(%lu)", (unsigned long)c->width);
    }
    def += size;
    if (c->nulls == DBI_NULLS_NOT_ALLOWED) def += " NOT NULL";
    // The default is put in as SQL text, with no quotes added.
    if (c->defaultvalue && *c->defaultvalue) def += std::string(" DEFAULT ") + c->defaultvalue;
    columns += (columns.empty() ? "" : ", ") + def;
  });
  if (!fits || columns.empty()) return refused(t, std::string("no DBMS type for a column of ") + table->name);
  add_statement(t, "CREATE TABLE " + table_name(t, d, table) + " (" + columns + ")");
  return true;
}

bool create_index(DBI_TRANSACTION* t, const PipeDialect& d, const DBI_DDL_TABLE* table) {
  // Only the first index of the list is used, and its key is made of the named columns in
  // table->columns, in their order.
  auto* index = table->indexes ? (DBI_DDL_INDEX*)shlist_get_first(table->indexes) : nullptr;
  std::string columns;
  each<DBI_DDL_COLUMN>(table->columns, [&](const DBI_DDL_COLUMN* c) {
    if (c->name) columns += (columns.empty() ? "" : ", ") + d.name(c->name);
  });
  if (!index || !index->name[0] || columns.empty()) return refused(t, std::string("no key for ") + table->name);
  // An index lives in its table's schema: its name takes no owner.
  add_statement(t, "CREATE UNIQUE INDEX " + d.name(index->name) + " ON " + table_name(t, d, table) + " (" +
                       columns + ")");
  return true;
}

// Null and empty texts both become the SQL word NULL, so an attribute that was not given is not
// stored as an empty string.
std::string literal_or_null(const char* text) {
  return text && *text ? enclosed(text, '\'') : std::string("NULL");
}

// The catalogue tables the attribute rows go to, made where they are
// missing: the table comments and column attributes this request writes,
// and the formats, rules and edit styles that the pipeline's catalogue
// inserts add after it.
const char* const kCatalogueTables[] = {
    "kvcattbl (tabname varchar(129), tabowner varchar(129), tabcmnt varchar(254))",
    "kvcatcol (tabname varchar(129), tabowner varchar(129), colname varchar(129), collabel varchar(254), "
    "colhead varchar(254), colfmt varchar(31), colvld varchar(31), coledit varchar(31), colinit varchar(254), "
    "colcmnt varchar(254))",
    "kvcatfmt (fmtname varchar(31), fmtfrmt varchar(254), fmttype integer, fmtjust integer)",
    "kvcatvld (valname varchar(31), valvald varchar(254), valtype integer, valcntr integer, valmsg varchar(254))",
    "kvcatedt (edtname varchar(31), edtedit varchar(254), edtvalue varchar(254), edtctrl integer, edtseqn integer, "
    "edtflag integer, primary key (edtname, edtseqn))",
};

bool given(const char* s) { return s && *s; }

// The table's comment and the rows of the column attribute table for the
// columns that carry an attribute, after the table's old rows are gone.
void column_attributes(DBI_TRANSACTION* t, const PipeDialect& d, const DBI_DDL_TABLE* table) {
  // The owner arrives as finished SQL, either the word NULL or a value, and so goes into the
  // statements without enclosed(), unlike the name.
  const std::string owner = d.stored_owner(t, table), name = enclosed(table->name, '\'');
  // In SQL a comparison with = NULL matches no row, so a missing owner needs IS NULL for the old
  // rows to be found.
  const std::string rows_of_table =
      " WHERE tabname = " + name + " AND tabowner " + (owner == "NULL" ? std::string("IS NULL") : "= " + owner);
  std::vector<std::string> rows;
  bool formats = false, rules = false, styles = false;
  each<DBI_DDL_COLUMN>(table->columns, [&](const DBI_DDL_COLUMN* c) {
    if (!c->name) return;
    // These flags cover the whole table: one column with an edit style is enough to have the edit
    // style table made.
    formats |= given(c->displayformat), rules |= given(c->validation), styles |= given(c->editstyle);
    bool any = false;
    for (const char* text : {c->label, c->heading, c->displayformat, c->validation, c->editstyle, c->initialvalue,
                             c->comment})
      any |= given(text);
    // A column without a single attribute gets no row.
    if (!any) return;
    rows.push_back("INSERT INTO kvcatcol (tabname, tabowner, colname, collabel, colhead, colfmt, colvld, coledit, "
                   "colinit, colcmnt) VALUES (" + name + ", " + owner + ", " + enclosed(c->name, '\'') + ", " +
                   literal_or_null(c->label) + ", " + literal_or_null(c->heading) + ", " +
                   literal_or_null(c->displayformat) + ", " + literal_or_null(c->validation) + ", " +
                   literal_or_null(c->editstyle) + ", " + literal_or_null(c->initialvalue) + ", " +
                   literal_or_null(c->comment) + ")");
  });
  const bool comment = given(table->comment);
  // With neither a comment nor a row, no statement is added at all, not even the deletes.
  if (rows.empty() && !comment) return;
  // The entries stand in the order of kCatalogueTables, and the two must be changed together. A
  // comment plus one column that has only a label gives true, true, false, false, false, so just
  // kvcattbl and kvcatcol are made.
  const bool wanted[] = {comment, !rows.empty(), formats, rules, styles};
  for (size_t i = 0; i < sizeof wanted / sizeof *wanted; ++i)
    if (wanted[i]) add_statement(t, std::string("CREATE TABLE IF NOT EXISTS ") + kCatalogueTables[i]);
  if (comment) {
    add_statement(t, "DELETE FROM kvcattbl" + rows_of_table);
    add_statement(t, "INSERT INTO kvcattbl (tabname, tabowner, tabcmnt) VALUES (" + name + ", " + owner + ", " +
                         enclosed(table->comment, '\'') + ")");
  }
  if (rows.empty()) return;
  // The delete comes before the inserts, so repeating the request replaces the table's rows
  // instead of doubling them.
  add_statement(t, "DELETE FROM kvcatcol" + rows_of_table);
  for (const std::string& row : rows) add_statement(t, row);
}

}  // namespace

// A missing or empty owner counts as the user's own. Otherwise the owner must equal the login or
// user name exactly, including case.
bool own_owner(const DBI_TRANSACTION* t, const char* owner) {
  return !owner || !*owner || (t->logid && strcmp(owner, t->logid) == 0) || (t->userid && strcmp(owner, t->userid) == 0);
}

void type_list(DBI_TRANSACTION* t, const PipeDialect& d) {
  // The list and its entries come from the transaction's pool and are not freed here, because the
  // result word hands them to the caller.
  SH_LIST* list = shlist_new(t->pool, nullptr);
  for (size_t i = 0; i < d.count; ++i) {
    auto* e = (DBI_DBMS_TYPE*)kvstg_alc(t->pool, sizeof(DBI_DBMS_TYPE), nullptr);
    // Clears whatever fields the assignments below do not set.
    memset(e, 0, sizeof *e);
    kvdbi_copy_cut(e->name, sizeof e->name, d.types[i].name);
    e->nativetype = d.types[i].native;
    e->type = d.types[i].code;
    e->takeswidth = d.types[i].width;
    e->takesscale = d.types[i].scale;
    shlist_insert(list, e);
  }
  t->result = (DWORD)(uintptr_t)list;
  ok(t);
}

bool is_ddl(int request) {
  switch (request) {
    case DBI_REQ_DDL_CREATE_TABLE: case DBI_REQ_DDL_DROP_TABLE: case DBI_REQ_DDL_INDEX: case DBI_REQ_DDL_ATTRIBUTES:
      return true;
    default:
      return false;
  }
}

void ddl(DBI_TRANSACTION* t, const PipeDialect& d) {
  // The success outcome is written before the walk, so that an error stored by refused() remains
  // as the request's outcome.
  ok(t);
  t->result = 0;
  bool done = true;
  each<DBI_DDL_TABLE>(ptr<SH_LIST>(t->argc), [&](const DBI_DDL_TABLE* table) {
    // After a refusal the remaining tables are passed over. Statements already added for earlier
    // tables are not taken back here.
    if (!done) return;
    switch (t->request) {
      case DBI_REQ_DDL_CREATE_TABLE: done = create_table(t, d, table); break;
      case DBI_REQ_DDL_DROP_TABLE: add_statement(t, "DROP TABLE " + table_name(t, d, table)); break;
      case DBI_REQ_DDL_INDEX: done = create_index(t, d, table); break;
      case DBI_REQ_DDL_ATTRIBUTES: column_attributes(t, d, table); break;
      default: break;
    }
  });
}

// True means that the request belonged to the pipeline, not that it succeeded: a refusal shows
// only in t->error.
bool pipe_request(DBI_TRANSACTION* t, const PipeDialect& d) {
  if (t->request == DBI_REQ_TYPE_LIST) return type_list(t, d), true;
  if (!is_ddl(t->request)) return false;
  ddl(t, d);
  return true;
}

// Returns false only when the exists check itself fails. An attribute table that is absent is
// skipped, so no delete names a missing table. With both present and two tables in the request,
// four statements are added, the two for kvcatcol first.
bool attribute_deletes(DBI_TRANSACTION* t, const std::function<bool(const char* table, bool& has)>& exists,
                       const std::function<std::string(const DBI_DDL_TABLE* table)>& rows) {
  t->result = 0;
  for (const char* attributes : {"kvcatcol", "kvcattbl"}) {
    bool has = false;
    if (!exists(attributes, has)) return false;
    if (!has) continue;
    each<DBI_DDL_TABLE>(ptr<SH_LIST>(t->argc), [&](const DBI_DDL_TABLE* table) {
      add_statement(t, std::string("DELETE FROM ") + attributes + " WHERE " + rows(table));
    });
  }
  return true;
}

}  // namespace kvdrv
