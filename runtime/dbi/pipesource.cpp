// A pipeline's source definition derived from its statement: the statement
// made SQL with default values for its retrieval arguments, prepared and
// described on the source connection; the described columns become the
// source table's columns, the unique keys of its FROM tables mark the key
// columns; and the extended attributes of the described columns go into
// the directory blocks of a destination table being created.
#include <stdio.h>
#include <string.h>

#include <kvcrt.h>

#include <string>

#include "dbiint.h"
#include "dbiparse.h"
#include "kvdbiattr.h"
#include "kvdbisql.h"
#include "kvdbitext.h"
#include "pipegrid.h"
#include "pipeint.h"
#include "shell/api/fnrzbind.h"

using namespace dp;

namespace {

constexpr unsigned kMsgArguments = 200;
constexpr size_t kMaxProcedureName = 128;

const char* skip_space(const char* text) {
  while (text && (*text == ' ' || *text == '\r' || *text == '\t' || *text == '\n')) ++text;
  return text;
}

bool same_nocase(const char* a, const char* b) {
  return a && b && _mbsicmp((const unsigned char*)a, (const unsigned char*)b) == 0;
}

// The statement made ready for describing: SQL (a graphical select
// converted and squeezed), then with default values for its retrieval
// arguments. What it made is freed with it.
struct Source {
  DP_PIPE* pipe;
  DBI_TRANSACTION* t;
  char* converted = nullptr;
  char* squeezed = nullptr;
  char* defaults = nullptr;
  const char* sql = nullptr;  // the SQL text
  bool procedure = false;

  Source(DP_PIPE* p, DBI_TRANSACTION* s) : pipe(p), t(s) {}
  ~Source() {
    if (defaults) {
      if (auto release = DP_RZ(pipe->context, rzDefaultArgsFree)) release(pipe->pool, defaults);
    }
    drop(pipe, squeezed);
    drop(pipe, converted);
  }
  // The SQL of the text; false when a graphical select does not convert.
  bool convert(const char* text) {
    sql = text;
    if (strncasecmp(text, "KVSELECT", 8) != 0) return true;
    DBI_KVToSQL(text, pipe->pool, pipe->sub, t, &converted);
    if (t->error != 0 || !converted) return false;
    DBI_SquishSyntax(pipe->pool, pipe->sub, converted, &squeezed);
    sql = squeezed && strcmp(squeezed, converted) != 0 ? squeezed : converted;
    return true;
  }
  // The SQL with default argument values; false when the engine gives none.
  bool fill_defaults(DP_ARGS* args) {
    auto fill = DP_RZ(pipe->context, rzDefaultArgs);
    int16_t unused = 0;
    defaults = fill ? fill(pipe->pool, sql, t, args, &unused) : nullptr;
    return defaults != nullptr;
  }
  // Prepared and described (the extended attributes attached for a
  // select, their failure not counting); false on a driver error.
  bool describe() {
    procedure = is_procedure(defaults);
    prepare_source(t, defaults);
    if (t->error != 0) return false;
    DP_DestroyColumnList(pipe, t);
    SH_LIST* described = nullptr;
    t->describemode = 1;
    DBI_Describe(t, 1, &described);
    t->describemode = 0;
    if (t->error != 0) return false;
    if (!procedure) {
      SH_LIST* out = nullptr;
      DBI_DescribeExtra(t, sql, &out);
      clear_error(t);
    }
    return true;
  }
};

// The name of the procedure a call names after "execute": up to a blank,
// ";" or the end, at most 128 characters; empty when there is none.
std::string procedure_name(const char* text) {
  const char* p = text;
  for (; *p; ++p)
    if (strncasecmp(p, "execute", 7) == 0) break;
  if (!*p) return std::string();
  p += 7;
  while (*p == ' ') ++p;
  std::string name;
  while (*p && *p != ' ' && *p != ';' && name.size() < kMaxProcedureName) name += *p++;
  return name;
}

const char* login_user(const DBI_TRANSACTION* t) { return t->userid ? t->userid : t->logid ? t->logid : ""; }

// The table a column was described for: its table text, else the table
// name the extended describe filled in, else its table record's name.
const char* described_table(const DBI_COLUMN* d) {
  if (d->tabletext && *d->tabletext) return d->tabletext;
  if (d->tablename[0]) return d->tablename;
  const auto* table = (const DBI_TABLE*)d->table;
  return table && table->name[0] ? table->name : nullptr;
}

// A described column as a source column.
void take_column(DP_PIPE* pipe, DBI_TRANSACTION* t, const DBI_COLUMN* d, int number, DP_COLUMN* c) {
  c->widthgiven = c->scalegiven = 0;
  bool computed = !d->name || !*d->name;
  if (!computed && (d->colflags & DBI_COLFLAG_EXPRESSION)) {
    t->argc = dbi::word(d->name);
    computed = dbi::ask_quietly(t, DBI_REQ_SYNTAX_QUERY) != 0;
    clear_error(t);
  }
  char generated[24];
  snprintf(generated, sizeof generated, "compute_%4.4d", number);
  c->name = copy(pipe, computed ? generated : d->name);
  if (const char* table = described_table(d)) c->qualifier = copy(pipe, table);
  c->nativetype = (int32_t)d->nativetype;
  // A four-byte integer is the pipeline's long: the pipeline has no type
  // of that code of its own (it would be written as none, or widen to real).
  c->type = (int32_t)(d->type == DBI_TYPE_LONG4 ? DBI_TYPE_LONG : d->type);
  c->scale = (int32_t)d->scale;
  c->width = (int32_t)(d->displaywidth ? d->displaywidth : d->length - 1);
  c->buflen = (int32_t)d->length;
  if (d->initialvalue) c->initialvalue = copy(pipe, d->initialvalue);
  c->nulls = d->nulls == DBI_NULLS_ALLOWED ? DBI_NULLS_ALLOWED : DBI_NULLS_NOT_ALLOWED;
  DP_SetBindType(c, c->type);
  DP_MatchKVtype(pipe->pool, pipe->sub, (SH_LIST*)t->typelist, c, c->type, 1);
}

void clear_keys(DP_TABLE* table) {
  table->nkeys = 0;
  for (int i = 0; i < table->ncolumns; ++i) table->columns[i].key = table->columns[i].keypos = 0;
}

// Marks the key columns of one FROM table; false when one of its key
// columns is not selected.
void mark_table_keys(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, const DBI_TABLE_ENTRY* from) {
  DWORD answer = 0;
  DBI_UniqueKey(t, from->name, from->owner[0] ? from->owner : login_user(t), &answer);
  const char* names = DBI_ErrorSQL(t) ? nullptr : dbi::ptr<const char>(answer);
  clear_error(t);
  if (!names) return;
  int16_t position = 0;
  for (const char* name = names; *name; name += strlen(name) + 1) {
    DP_COLUMN* found = nullptr;
    for (int i = 0; i < table->ncolumns && !found; ++i) {
      DP_COLUMN* c = &table->columns[i];
      const char* point = c->name ? strchr(c->name, '.') : nullptr;
      if (same_nocase(point ? point + 1 : c->name, name) && (!c->qualifier || same_nocase(c->qualifier, from->name)))
        found = c;
    }
    if (!found) {
      if (!table->keyname[0]) clear_keys(table);
      for (int i = 0; i < table->ncolumns; ++i)
        if (same_nocase(table->columns[i].qualifier, from->name)) table->columns[i].keyfound = 0;
      break;
    }
    if (!table->keyname[0]) {
      found->key = 1;
      found->keypos = ++position;
      ++table->nkeys;
    }
    found->keyfound = 1;
    if (!found->qualifier) found->qualifier = copy(pipe, from->name);
  }
  DBI_FreeMem(t, (void*)names);
}

// Key marking over the FROM list, table by table.
void mark_keys(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, SH_LIST* from) {
  walk<DBI_TABLE_ENTRY>(from, [&](const DBI_TABLE_ENTRY* e) {
    mark_table_keys(pipe, t, table, e);
    pipe->sourcekey = table->nkeys != 0;
    // The key is named after the table it belongs to.
    if (!table->keyname[0] && table->nkeys > 0) {
      kvdbi_copy_cut(table->keyname, 30, e->name);
      strcat(table->keyname, "_x");
    }
    return false;
  });
}

// The table's name and owner: for a procedure after the procedure it
// calls, else its FROM tables joined by "/" and the owner of the last.
void name_table(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table, const char* text, SH_LIST* from) {
  if (pipe->procedure) {
    const std::string name = procedure_name(text);
    if (name.empty() || !DP_Parsetname(pipe, table, t, name.c_str(), delimiter(t))) {
      table->name = copy(pipe, "output");
      table->owner = copy(pipe, login_user(t));
    }
    return;
  }
  std::string names;
  const char* owner = nullptr;
  walk<DBI_TABLE_ENTRY>(from, [&](const DBI_TABLE_ENTRY* e) {
    names += (names.empty() ? "" : "/") + std::string(e->name);
    owner = e->owner;
    return false;
  });
  table->name = copy(pipe, names);
  table->owner = copy(pipe, owner);
}

// Copies a text of one record into another, duplicated in the pipeline's
// pool (the directory blocks are freed from it).
char* dup(DP_PIPE* pipe, const char* text) { return text ? kvstg_strdup(pipe->pool, text, nullptr) : nullptr; }

}  // namespace

DP_TABLE* KVAPI DP_genSQLData(DP_PIPE* pipe, const char* text, DP_ARGS* args) {
  DBI_TRANSACTION* t = pipe->source;
  text = skip_space(text ? text : "");
  Source source(pipe, t);
  if (!source.convert(text)) {
    fail_db(pipe, t, 'S');
    return nullptr;
  }
  if (!source.fill_defaults(args)) {
    fail(pipe, -6, 'P', kMsgArguments, text);
    return nullptr;
  }
  const bool described = source.describe();
  pipe->procedure = source.procedure;
  if (!described) {
    fail_db(pipe, t, 'S');
    return nullptr;
  }
  const int n = t->columns ? (int)shlist_get_count(t->columns) : 0;
  if (!table_fits(n)) {
    fail(pipe, -2, 0, kMsgTooManyColumns, n, DP_MAX_COLUMNS);
    DP_DestroyColumnList(pipe, t);
    return nullptr;
  }
  DP_TABLE* table = new_table(pipe, n);
  table->statement = copy(pipe, text);
  SH_LIST* from = nullptr;
  if (!pipe->procedure) {
    DBI_ParseFrom(t, source.sql, &from, nullptr);
    clear_error(t);
  }
  name_table(pipe, t, table, text, from);
  if (!t->typelist) t->typelist = (void*)(uintptr_t)run_ask(t, DBI_REQ_TYPE_LIST);
  int i = 0;
  walk<DBI_COLUMN>(t->columns, [&](const DBI_COLUMN* d) {
    take_column(pipe, t, d, i + 1, &table->columns[i]);
    return ++i == n;
  });
  table->ncolumns = (int16_t)n;
  if (pipe->procedure) pipe->sourcekey = 0;
  else mark_keys(pipe, t, table, from);
  DP_DestroyColumnList(pipe, t);
  DBI_FreePrepList(t, from);
  return table;
}

void KVAPI DP_setKeys(DP_PIPE* pipe, const char* text, DP_TABLE* table) {
  DBI_TRANSACTION* t = pipe->source;
  Source source(pipe, t);
  if (!source.convert(skip_space(text ? text : ""))) return clear_error(t);
  SH_LIST* from = nullptr;
  DBI_ParseFrom(t, source.sql, &from, nullptr);
  clear_error(t);
  mark_keys(pipe, t, table, from);
  DBI_FreePrepList(t, from);
}

int KVAPI DP_MatchAttributes(DP_PIPE* pipe, SH_LIST* blocks, const char* statement, DP_ARGS* args) {
  auto* entry = blocks ? (DBI_DDL_TABLE*)shlist_get_first(blocks) : nullptr;
  DBI_TRANSACTION* t = pipe->source;
  if (!entry || !entry->columns || !t) return 0;
  const char* text = skip_space(statement ? statement : "");
  int copied = 0;
  Source source(pipe, t);
  const bool sql = strncasecmp(text, "KVSELECT", 8) == 0 || strncasecmp(text, "SELECT", 6) == 0;
  if (sql && source.convert(text) && source.fill_defaults(args) && source.describe()) {
    // The entries of the table's own columns pair with the described ones;
    // blob columns (listed after them) are not selected.
    const int n = pipe->desttable ? pipe->desttable->ncolumns : 0;
    const auto* first = t->columns ? (const DBI_COLUMN*)shlist_get_first(t->columns) : nullptr;
    const auto* record = first ? (const DBI_TABLE*)first->table : nullptr;
    if (record && (int)shlist_get_count(t->columns) == n && (int)shlist_get_count(entry->columns) >= n) {
      entry->text141 = dup(pipe, record->text141);
      static_assert(sizeof entry->fonts == sizeof record->fonts, "three font records");
      memcpy(entry->fonts, record->fonts, sizeof entry->fonts);
      entry->comment = dup(pipe, record->comment);
      SH_LIST_NODE* node = entry->columns->first;
      DWORD position = 0;
      walk<DBI_COLUMN>(t->columns, [&](const DBI_COLUMN* d) {
        auto* c = (DBI_DDL_COLUMN*)node->item;
        c->position = ++position;
        c->label = dup(pipe, d->label);
        c->heading = dup(pipe, d->heading);
        c->initialvalue = dup(pipe, d->initialvalue);
        c->displayformat = dup(pipe, d->formatname);
        c->validation = dup(pipe, d->validation);
        c->editstyle = dup(pipe, d->editstyle);
        c->comment = dup(pipe, d->tag);
        node = node->next;
        return false;
      });
      copied = 1;
    }
    DP_DestroyColumnList(pipe, t);
  }
  clear_error(t);
  return copied;
}
