// Names of a pipeline definition split into qualifier, owner and table, and
// column names into qualifier and name; types matched to a DBMS.
#include <string.h>

#include <string>
#include <vector>

#include "pipeint.h"

using namespace dp;

std::vector<std::string> dp::split_name(const char* text, char delim) {
  std::vector<std::string> parts(1);
  bool inside = false;
  for (const char* p = text; *p; ++p) {
    if (*p == delim) {
      if (inside && p[1] == delim) {
        parts.back() += delim;
        ++p;
      } else {
        inside = !inside;
      }
    } else if (*p == '.' && !inside && parts.size() < 3) {
      parts.emplace_back();
    } else {
      parts.back() += *p;
    }
  }
  return parts;
}

namespace {

// A copy of text in place of the field's old text (fields of column records
// lie at odd offsets: they are passed and assigned by value).
char* replaced(DP_PIPE* pipe, char* old, const char* text) {
  drop(pipe, old);
  return copy(pipe, text);
}

// Splits a table name into the fields of a table or blob record; the
// qualifier is null for a record that has none. 0 for a null or empty name.
int split_table(DP_PIPE* pipe, DBI_TRANSACTION* t, const char* name, char delim, char*& table, char*& given,
                char*& owner, char** qualifier, int16_t& quoted) {
  if (!name || !*name) return 0;
  quoted = name[0] == delim;
  given = replaced(pipe, given, quoted ? name : nullptr);
  const std::vector<std::string> parts = split_name(name, delim);
  const size_t n = parts.size();
  if (qualifier) *qualifier = replaced(pipe, *qualifier, n == 3 ? parts[0].c_str() : nullptr);
  owner = replaced(pipe, owner, n >= 2 ? parts[n - 2].c_str() : t ? t->userid : nullptr);
  table = replaced(pipe, table, parts[n - 1].c_str());
  return 1;
}

}  // namespace

int KVAPI DP_Parsetname(DP_PIPE* pipe, DP_TABLE* table, DBI_TRANSACTION* t, const char* name, char delim) {
  return split_table(pipe, t, name, delim, table->name, table->givenname, table->owner, &table->qualifier,
                     table->quoted);
}

int KVAPI DP_Parsecname(DP_PIPE* pipe, DP_COLUMN* c, const char* name, char delim) {
  if (!name || !*name) return 0;
  if (name[0] == delim) {
    c->name = replaced(pipe, c->name, name);
    return 1;
  }
  const char* point = strchr(name, '.');
  c->qualifier = replaced(pipe, c->qualifier, point ? std::string(name, (size_t)(point - name)).c_str() : nullptr);
  const char* rest = point ? point + 1 : name;
  c->name = replaced(pipe, c->name, *rest ? rest : nullptr);
  return c->name != nullptr;
}

void KVAPI PDP_Adjustnames(DP_PIPE* pipe, DBI_TRANSACTION* t, DP_TABLE* table) {
  const char delim = delimiter(t);
  char* given = table->givenname;
  table->givenname = nullptr;
  DP_Parsetname(pipe, table, t, given, delim);
  drop(pipe, given);
  for (int i = 0; i < table->ncolumns; ++i) {
    DP_COLUMN* c = &table->columns[i];
    DP_Parsecname(pipe, c, c->rawname, delim);
    drop(pipe, c->rawname);
    c->rawname = nullptr;
  }
}

void KVAPI PDP_AdjustBlobnames(DP_PIPE* pipe, DBI_TRANSACTION* t, SH_LIST* blobs, int side) {
  if (!blobs) return;
  const char delim = delimiter(t);
  walk<DP_BLOB>(blobs, [&](DP_BLOB* b) {
    DP_COLUMN* c = side == 1 ? &b->source : &b->dest;
    if (side == 1) {
      char* given = b->giventable;
      b->giventable = nullptr;
      int16_t quoted = 0;
      split_table(pipe, t, given, delim, b->table, b->giventable, b->owner, nullptr, quoted);
      drop(pipe, given);
    }
    DP_Parsecname(pipe, c, c->rawname, delim);
    drop(pipe, c->rawname);
    c->rawname = nullptr;
    return false;
  });
}

void KVAPI PDP_Adjusttypes(DP_PIPE* pipe, SH_LIST* types, DP_TABLE* table, int side) {
  for (int i = 0; i < table->ncolumns; ++i)
    DP_MatchKVtype(pipe->pool, pipe->sub, types, &table->columns[i], table->columns[i].type, side);
}

void KVAPI PDP_AdjustBlobtypes(DP_PIPE* pipe, SH_LIST* types, SH_LIST* blobs, int side, int selector) {
  if (!blobs) return;
  walk<DP_BLOB>(blobs, [&](DP_BLOB* b) {
    DP_COLUMN* c = selector == 1 ? &b->source : &b->dest;
    // A blob column of an existing destination table keeps that column's type.
    const DP_TABLE* existing = side == 0 ? pipe->existing : nullptr;
    const DP_COLUMN* same = nullptr;
    for (int i = 0; existing && c->name && i < existing->ncolumns && !same; ++i)
      if (existing->columns[i].name && strcmp(existing->columns[i].name, c->name) == 0) same = &existing->columns[i];
    if (!same) {
      DP_MatchKVtype(pipe->pool, pipe->sub, types, c, c->type, side);
      return false;
    }
    c->dbtype = replaced(pipe, c->dbtype, same->dbtype);
    c->nativetype = same->nativetype;
    c->type = same->type;
    c->widthgiven = same->widthgiven;
    c->scalegiven = same->scalegiven;
    c->width = same->width;
    c->scale = same->scale;
    c->buflen = same->buflen;
    return false;
  });
}
