// The blob columns of a pipeline made ready for a run: each blob's key
// columns found among the source columns, the select tail that reads a
// row's blob ("FROM" table "WHERE"), and the SQL names of the source and
// destination columns, every name part delimited as its connection does it.
#include <string.h>

#include <string>

#include "pipeint.h"

using namespace dp;

namespace {

// The blob's key columns: each name of the "/"-separated list matches the
// source columns of that name (ignoring case); false when the list is
// missing or names a column the source does not select.
bool find_keys(DP_PIPE* pipe, DP_BLOB* blob) {
  blob->nkeys = 0;
  if (!blob->keylist || !*blob->keylist) return false;
  const DP_TABLE* sb = pipe->sourcetable;
  const std::string list = blob->keylist;
  for (size_t at = 0; at <= list.size();) {
    size_t end = list.find('/', at);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(at, end - at);
    bool found = false;
    for (int i = 0; i < sb->ncolumns; ++i) {
      const char* column = sb->columns[i].name;
      if (!column || strcasecmp(column, name.c_str()) != 0) continue;
      if (blob->nkeys >= (int16_t)(sizeof blob->keys / sizeof blob->keys[0])) return false;
      blob->keys[blob->nkeys++] = (int16_t)i;
      found = true;
    }
    if (!found) return false;
    at = end + 1;
  }
  return true;
}

// A column's name as the connection writes it in SQL.
char* column_sql_name(DP_PIPE* pipe, DBI_TRANSACTION* t, const DP_COLUMN& c) {
  if (!c.name) return nullptr;
  return copy(pipe, c.name[0] == delimiter(t) ? std::string(c.name) : delimited(t, c.name));
}

}  // namespace

int32_t KVAPI DP_SetBlobs(DP_PIPE* pipe) {
  DBI_TRANSACTION* s = pipe->source;
  DBI_TRANSACTION* d = pipe->dest;
  DP_TABLE* sb = pipe->sourcetable;
  int32_t result = 0;
  walk<DP_BLOB>(pipe->blobs, [&](DP_BLOB* blob) {
    if (!find_keys(pipe, blob)) {
      fail_text(pipe, -19, 'P', nullptr);
      result = -19;
      return true;
    }
    const DWORD cursor = s->cursorstate;
    s->cursorstate = 0;
    const std::string table = table_name(s, nullptr, blob->owner, blob->table, true);
    blob->texts[0] = dropped(pipe, blob->texts[0]);
    blob->texts[0] = copy(pipe, " FROM " + table + " WHERE ");
    blob->texts[1] = dropped(pipe, blob->texts[1]);
    blob->texts[1] = copy(pipe, table);
    for (int i = 0; i < sb->ncolumns; ++i) {
      DP_COLUMN& c = sb->columns[i];
      drop(pipe, c.rawname);
      c.rawname = column_sql_name(pipe, s, c);
    }
    for (DP_COLUMN* c : {&blob->source, &blob->dest}) {
      drop(pipe, c->rawname);
      c->rawname = column_sql_name(pipe, c == &blob->source ? s : d, *c);
    }
    s->cursorstate = cursor;
    return false;
  });
  return result;
}
