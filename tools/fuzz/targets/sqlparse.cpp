// SQL select texts: the input taken apart by every parser of the database
// interface (FROM as tables and as outer joins, select list with stars
// expanded, items by number, GROUP BY, ORDER BY, WHERE, HAVING, keyword
// searches, one name, the squeezed copy) through a driver that refuses a
// word, lists table hints and answers one column per table. Every name
// field must stay terminated within its 129 bytes.
#include "../fuzz_dbiblock.h"
#include "../fuzz_target.h"
#include "kvdbisql.h"

namespace {

const char* const kEnds[] = {"limit", ""};
const char* const kHints[] = {"holdlock", ""};
const char* const kBefore[] = {"only", ""};

int KVAPI entry(DBI_TRANSACTION* t) {
  t->error = 0;
  t->result = 0;
  switch (t->request) {
    case 19: t->error = strcmp((const char*)(uintptr_t)t->argc, "bad") == 0; break;
    case 184: t->result = (DWORD)(uintptr_t)kEnds; break;
    case 185: t->result = (DWORD)(uintptr_t)kHints; break;
    case 186: t->result = (DWORD)(uintptr_t)kBefore; break;
    case 9: {
      SH_LIST* list = shlist_new(t->pool, nullptr);
      auto* c = (DBI_COLUMN*)kvstg_alc(t->pool, sizeof(DBI_COLUMN), nullptr);
      memset(c, 0, sizeof *c);
      c->name = kvstg_strdup(t->pool, "c", nullptr);
      shlist_insert(list, c);
      t->result = (DWORD)(uintptr_t)list;
      break;
    }
  }
  return 0;
}

void check(const char* field) {
  if (strnlen(field, 129) > 128) abort();
}

void check_tables(SH_LIST* list) {
  for (auto* e = (DBI_TABLE_ENTRY*)shlist_get_first(list); e; e = (DBI_TABLE_ENTRY*)shlist_get_next(list))
    check(e->name), check(e->correlation), check(e->owner);
}

void check_columns(SH_LIST* list) {
  for (auto* e = (DBI_COLUMN_ENTRY*)shlist_get_first(list); e; e = (DBI_COLUMN_ENTRY*)shlist_get_next(list))
    check(e->qualifier), check(e->owner), check(e->correlation);
}

}  // namespace

extern "C" int kv_fuzz_one(const uint8_t* data, size_t size) {
  FuzzText in(data, size);
  const char* text = in.get();
  DBI_TRANSACTION t;
  KVSTG_POOL* pool = fuzz_block(t, entry);
  t.aliasdelimiter = size && data[0] == '`' ? '`' : 0;

  SH_LIST* tables = nullptr;
  int correlated = 0;
  DBI_ParseFrom(&t, text, &tables, &correlated);
  check_tables(tables);
  DBI_ParseFrom(&t, text, nullptr, nullptr);
  SH_LIST* list = nullptr;
  for (int resolve : {0, 1}) {
    DBI_ParseColList(&t, text, tables, resolve, &list);
    check_columns(list);
    for (int kind : {DBI_SUBSET_GROUP_BY, DBI_SUBSET_ORDER_BY}) {
      t.argf = (DWORD)resolve;
      DBI_ParseColSubset(&t, text, tables, kind, resolve, &list);
      check_columns(list);
    }
  }
  for (short n = 1; n <= 3; ++n) {
    char* item = nullptr;
    DBI_GetColumnExpression(&t, text, n, &item);
  }
  DWORD offset = 0, length = 0;
  DBI_ParseWhere(&t, text, DBI_WHERE_CLAUSE, &list, &offset, &length);
  DBI_ParseWhere(&t, text, DBI_HAVING_CLAUSE, &list, &offset, &length);
  if (length > size || offset > size) abort();
  int found = 0;
  DBI_ParseKeyWords(&t, text, &found);
  DBI_LookForKeyWord(&t, "where", text, &found, &offset, &length);
  const char* at = nullptr;
  DBI_ParseBasicSelect(&t, text, &at);
  for (DWORD mode : {0u, 1u}) {
    DBI_NAME_RECORD r{};
    r.position = text;
    r.tablemode = mode;
    DBI_ParseIdentifier(&t, &r, &at);
    check(r.name), check(r.qualifier), check(r.owner);
    if (at < text || at > text + strlen(text)) abort();
  }
  char* squeezed = nullptr;
  DBI_SquishSyntax(pool, nullptr, text, &squeezed);
  if (squeezed && strlen(squeezed) > strlen(text)) abort();
  kvstg_end(pool);
  return 0;
}
