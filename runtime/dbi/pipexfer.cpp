// Writing a block of fetched rows into the destination table: inserts for
// create, replace, refresh and append; for update an update by key that
// falls back to an insert when no row had the key. Statements go through
// placeholders, prepared once and bound per row, when the destination's
// driver offers a placeholder style, else each row is written as literal
// text. A failed row counts against the error limit; the block goes on
// until the limit is reached.
#include <stdio.h>
#include <string.h>

#include <string>

#include "dbiint.h"
#include "pipegrid.h"
#include "pipeint.h"
#include "shdec.h"
#include "shdt.h"

using namespace dp;

namespace {

constexpr unsigned kMsgParamWithoutColumn = 204;
constexpr DWORD kShortText = 261;

// The block of rows being written and where it goes.
struct Rows {
  DBI_TRANSACTION* s;
  DBI_TRANSACTION* d;
  DP_TABLE* sb;
  DP_TABLE* db;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  DP_TRANSFER_STATE* st;
};

// A value of a row: its null indicator, where the value lies and the bind
// form it has.
struct Cell {
  int32_t indicator;
  const void* value;
  int32_t bindtype;
};

bool inserted(const DP_COLUMN& c) { return c.type != 18 && !c.exclude; }
bool in_set(const Rows& w, int i) { return inserted(w.db->columns[i]) && !w.db->columns[i].key && i < w.sb->ncolumns; }
const char* sql_name(const DP_COLUMN& c) { return c.rawname ? c.rawname : c.name ? c.name : ""; }
const char* sql_table(const DP_TABLE* t) { return t->givenname ? t->givenname : t->name ? t->name : ""; }

// The value of destination column i in row r: the source column's slot,
// null without one; a null becomes the column's default bind value when it
// has one ("today" is the moment the row is written).
Cell cell(const Rows& w, int i, int r) {
  DP_COLUMN& d = w.db->columns[i];
  Cell out{-1, nullptr, d.bindtype};
  if (i < w.sb->ncolumns) {
    const DP_COLUMN& s = w.sb->columns[i];
    const BYTE* slot = (const BYTE*)s.bindbuffer + (DWORD)r * (DWORD)s.itemsize;
    out = {*(const int32_t*)slot, s.ownpointers ? *(char* const*)(slot + 4) : (const void*)(slot + 4), s.bindtype};
  }
  if (out.indicator >= 0 || !d.defaultbind) return out;
  if (d.bindtype >= 7 && d.bindtype <= 9 && d.initialvalue && strcmp(d.initialvalue, "today") == 0)
    shdtNow((SH_TIME*)d.defaultbind);
  out.indicator = 0;
  out.value = d.defaultbind;
  return out;
}

// A statement text of the pool, with SQL literals appended by the
// destination's rules.
class Sql {
 public:
  Sql(const Rows& w, char*& buffer) : w_(w), text_(buffer) {
    if (!text_) text_ = (char*)kvstg_alc(w.pool, 512, w.sub);
    capacity_ = kvstg_sz(w.pool, text_);
    text_[0] = 0;
  }
  Sql& operator<<(const char* add) {
    DP_AppendText(w_.pool, w_.sub, &text_, &capacity_, &length_, add, 0);
    return *this;
  }
  void literal(const Cell& c, int32_t desttype) {
    DP_AppendSQLLiteral(w_.pool, w_.sub, c.bindtype, desttype, c.value, c.indicator, w_.st, w_.d, &text_, &length_,
                        &capacity_, 0);
  }
  // A value of an insert or a SET list: NULL for a null.
  void value(const Cell& c, int32_t desttype) {
    if (c.indicator < 0) *this << "NULL";
    else literal(c, desttype);
  }
  // The key conditions of row r, " AND "-separated: " = " and the value, or
  // " IS NULL".
  void key_conditions(int r) {
    bool first = true;
    for (int i = 0; i < w_.db->ncolumns; ++i) {
      const DP_COLUMN& c = w_.db->columns[i];
      if (!c.key) continue;
      *this << (first ? "" : " AND ") << sql_name(c);
      first = false;
      const Cell v = cell(w_, i, r);
      if (v.indicator >= 0) *this << " = ";
      literal(v, c.type);
    }
  }
  const char* text() const { return text_; }

 private:
  const Rows& w_;
  char*& text_;
  DWORD capacity_ = 0, length_ = 0;
};

// A failed row: counted; recorded while the count stays within the limit.
// The row that reaches the limit (or one past it) leaves D's error set,
// which ends the transfer.
void failed_row(const Rows& w, int r) {
  DP_TRANSFER_STATE* st = w.st;
  ++st->errorcount;
  if (st->errorlimit != 0 && st->errorcount > st->errorlimit) return;
  DP_AddErrorRow(w.sb, w.db, w.d, st, w.pool, w.sub, r);
  if (st->errorcount != st->errorlimit) clear_error(w.d);
}

// Runs a literal statement; false (the row failed) on an error.
bool run_literal(const Rows& w, const char* text, int r) {
  DBI_Prepare(w.d, text, 1);
  if (!dbi::failed(w.d)) DBI_Execute(w.d, 0, text);
  if (!dbi::failed(w.d)) return true;
  failed_row(w, r);
  return false;
}

void insert_literal(const Rows& w, int r) {
  Sql names(w, w.db->texts[0]);
  names << "INSERT INTO " << sql_table(w.db) << " ( ";
  Sql value(w, w.db->texts[3]);
  bool first = true;
  for (int i = 0; i < w.db->ncolumns; ++i) {
    const DP_COLUMN& c = w.db->columns[i];
    if (!inserted(c)) continue;
    const Cell v = cell(w, i, r);
    // A nullable column without a value is left out; a null for a column
    // that takes none is written as NULL, for the database to refuse.
    if (v.indicator < 0 && c.nulls == DBI_NULLS_ALLOWED) continue;
    names << (first ? "" : ", ") << sql_name(c);
    value << (first ? "" : ", ");
    value.value(v, c.type);
    first = false;
  }
  names << " ) VALUES ( " << value.text() << " )";
  run_literal(w, names.text(), r);
}

// A literal update of row r: the rows the database updated, 0 for none, 1
// for a failed row.
DWORD update_literal(const Rows& w, int r) {
  Sql sql(w, w.db->texts[0]);
  sql << "UPDATE " << sql_table(w.db) << " SET ";
  bool first = true;
  for (int i = 0; i < w.db->ncolumns; ++i) {
    if (!in_set(w, i)) continue;
    sql << (first ? "" : ", ") << sql_name(w.db->columns[i]) << " = ";
    sql.value(cell(w, i, r), w.db->columns[i].type);
    first = false;
  }
  sql << " WHERE ";
  sql.key_conditions(r);
  DBI_Prepare(w.d, sql.text(), 1);
  if (!dbi::failed(w.d)) DBI_Execute(w.d, 0, sql.text());
  if (dbi::failed(w.d) && w.d->dbcode == DBI_DBCODE_NO_DATA) return clear_error(w.d), 0;
  if (dbi::failed(w.d)) return failed_row(w, r), 1;
  DWORD count = 0;
  DBI_Rows(w.d, &count);
  clear_error(w.d);
  return (int32_t)count < 0 ? 1 : count;
}

// Whether a row with the key of row r exists: the rows a SELECT '1' finds.
DWORD count_key_rows(const Rows& w, int r) {
  Sql sql(w, w.db->texts[0]);
  sql << "SELECT '1' FROM " << sql_table(w.db) << " WHERE ";
  sql.key_conditions(r);
  const DWORD selbuf1 = w.d->selbuf1, selbuf2 = w.d->selbuf2;
  w.d->arga = (DWORD)(uintptr_t)sql.text();
  dbi::send(w.d, DBI_REQ_EXECUTE_DIRECT);
  DWORD count = 0;
  while (w.d->error == 0) {
    DBI_RuntimeFetchNext(w.d);
    if (w.d->error == 0) ++count;
  }
  DBI_Cancel(w.d);
  w.d->selbuf1 = selbuf1, w.d->selbuf2 = selbuf2;
  clear_error(w.d);
  return count;
}

// The placeholders.

// The capacity of a placeholder's value buffer and the type it is bound
// with, for a destination column whose values have the bind type.
void size_param(DP_PARAM* p, DP_COLUMN& c, int32_t bindtype, int32_t buflen) {
  p->type = bindtype == 1 || bindtype == 18 ? 2 : (DWORD)bindtype;
  switch (bindtype) {
    case 1:
      p->capacity = buflen > 0 ? (DWORD)buflen : kShortText;
      if (p->capacity > kShortText) p->capacity = kShortText, c.ownpointers = 1;
      break;
    case 18: p->capacity = 32; break;
    case 3: case 4: case 20: case 21: case 22: p->capacity = 44; break;
    case 7: case 8: case 9: p->capacity = 12; break;
    default: p->capacity = buflen > 0 ? (DWORD)buflen : 1; break;
  }
  if ((c.bindtype == 1 || c.type == 2) && c.buflen > 0) p->maxlength = (DWORD)c.buflen - 1;
  if (c.type == 14 || c.type == 15) p->maxlength = c.buflen < 32767 ? (DWORD)c.buflen - 1 : (DWORD)c.buflen;
}

// A placeholder for destination column i, appended to the list.
void new_param(const Rows& w, SH_LIST*& list, int i, DWORD number) {
  DBI_TRANSACTION* d = w.d;
  if (!list) list = shlist_new(d->pool, d->subpool);
  auto* p = (DP_PARAM*)kvstg_alc(d->pool, sizeof(DP_PARAM), d->subpool);
  memset(p, 0, sizeof *p);
  DP_COLUMN& c = w.db->columns[i];
  const bool source = i < w.sb->ncolumns;
  size_param(p, c, source ? w.sb->columns[i].bindtype : c.bindtype, source ? w.sb->columns[i].buflen : c.buflen);
  if (w.st->from253) p->nativetype = (DWORD)c.nativetype;
  snprintf(p->name, sizeof p->name, ":%u", (unsigned)number);
  p->width = (DWORD)c.width, p->scale = (DWORD)c.scale;
  p->value = (BYTE*)kvstg_alc(d->pool, p->capacity, d->subpool);
  memset(p->value, 0, p->capacity);
  shlist_insert(list, p);
}

// The marker of placeholder n in the destination's style.
std::string marker(const Rows& w, DWORD n) { return w.st->placeholders == 1 ? ":" + std::to_string(n) : "?"; }

// Sends the prepared text (request 243).
void prepare_text(const Rows& w, const char* text) {
  w.d->arga = (DWORD)(uintptr_t)text;
  dbi::send(w.d, DBI_REQ_PREPARE_PARMS);
}

void prepare_insert(const Rows& w) {
  if (!w.db->texts[1]) {
    Sql sql(w, w.db->texts[1]);
    std::string markers;
    sql << "INSERT INTO " << sql_table(w.db) << " ( ";
    for (int i = 0; i < w.db->ncolumns; ++i) {
      if (!inserted(w.db->columns[i])) continue;
      sql << (markers.empty() ? "" : ", ") << sql_name(w.db->columns[i]);
      markers += (markers.empty() ? "" : ", ") + marker(w, (DWORD)i + 1);
      new_param(w, w.st->insertparams, i, (DWORD)i + 1);
    }
    sql << " ) VALUES ( " << markers.c_str() << " )";
  }
  prepare_text(w, w.db->texts[1]);
}

void prepare_update(const Rows& w) {
  if (!w.db->texts[2]) {
    Sql sql(w, w.db->texts[2]);
    sql << "UPDATE " << sql_table(w.db) << " SET ";
    bool first = true;
    for (int i = 0; i < w.db->ncolumns; ++i) {
      if (!in_set(w, i)) continue;
      sql << (first ? "" : ", ") << sql_name(w.db->columns[i]) << " = " << marker(w, (DWORD)i + 1).c_str();
      new_param(w, w.st->updateparams, i, (DWORD)i + 1);
      first = false;
    }
    sql << " WHERE ";
    DWORD n = (DWORD)w.db->ncolumns;
    first = true;
    for (int i = 0; i < w.db->ncolumns; ++i) {
      if (!w.db->columns[i].key) continue;
      sql << (first ? "" : " AND ") << sql_name(w.db->columns[i]) << " = " << marker(w, ++n).c_str();
      new_param(w, w.st->updateparams, i, n);
      first = false;
    }
  }
  prepare_text(w, w.db->texts[2]);
}

// A text into a placeholder: a long text's buffer grows to it (no further
// than the column's length); a text still longer is cut.
void set_param_text(const Rows& w, DP_PARAM* p, const DP_COLUMN& c, const char* text) {
  DWORD length = (DWORD)strlen(text);
  if (c.ownpointers && length + 1 > p->capacity) {
    DWORD capacity = length + kShortText;
    if (c.buflen >= 1 && capacity > (DWORD)c.buflen) capacity = (DWORD)c.buflen;
    kvstg_fee(w.d->pool, p->value);
    p->value = (BYTE*)kvstg_alc(w.d->pool, capacity, w.d->subpool);
    p->capacity = capacity;
  }
  if (length + 1 > p->capacity) length = p->capacity - 1;
  memcpy(p->value, text, length);
  p->value[length] = 0;
  p->indicator = (int32_t)length;
  p->textlength = length;
}

// The next column of a placeholder list after column `from`: inserted
// columns for an insert; SET columns, then keys, for an update.
int next_column(const Rows& w, bool update, int from, bool& keys) {
  for (int i = from + 1; i < w.db->ncolumns; ++i) {
    if (!update ? inserted(w.db->columns[i]) : keys ? w.db->columns[i].key != 0 : in_set(w, i)) return i;
  }
  if (!update || keys) return -1;
  keys = true;
  return next_column(w, update, -1, keys);
}

// Binds row r to the prepared statement's placeholders and runs it: the
// rows updated (update) or 1 (insert; a failed row too).
DWORD bind_execute(const Rows& w, SH_LIST* list, bool update, int r) {
  bool keys = false;
  int column = -1;
  for (auto* p = (DP_PARAM*)shlist_get_first(list); p; p = (DP_PARAM*)shlist_get_next(list)) {
    column = next_column(w, update, column, keys);
    if (column < 0) {
      w.d->error = DBI_ERROR_RUNTIME;
      snprintf(w.d->message, sizeof w.d->message, "%s", message_text(kMsgParamWithoutColumn).c_str());
      return 0;
    }
    const Cell v = cell(w, column, r);
    if (v.indicator < 0) {
      p->indicator = -1;
      continue;
    }
    p->indicator = 0;
    switch (v.bindtype) {
      case 1: case 18: set_param_text(w, p, w.db->columns[column], (const char*)v.value); break;
      case 3: memcpy(p->value, v.value, 8); break;
      case 4: memcpy(p->value, v.value, sizeof(SH_DEC)); break;
      case 7: case 8: case 9: memcpy(p->value, v.value, sizeof(SH_TIME)); break;
      case 20: case 21: case 22: memcpy(p->value, v.value, 4); break;
      default: break;
    }
  }
  w.d->argc = (DWORD)(uintptr_t)list;
  dbi::send(w.d, DBI_REQ_BIND_PARMS);
  if (!dbi::failed(w.d)) dbi::send(w.d, DBI_REQ_EXECUTE_PARMS);
  if (!dbi::failed(w.d)) {
    if (!update) return 1;
    DWORD count = 0;
    DBI_Rows(w.d, &count);
    if (count == 0) w.st->prepareinsert = w.st->prepareupdate = 1;
    return count;
  }
  w.st->prepareinsert = w.st->prepareupdate = 1;
  if (update && w.d->dbcode == DBI_DBCODE_NO_DATA) return clear_error(w.d), 0;
  failed_row(w, r);
  return 1;
}

// Whether a key value of row r is null with no default to stand for it.
bool key_is_null(const Rows& w, int r) {
  for (int i = 0; i < w.db->ncolumns; ++i)
    if (w.db->columns[i].key && cell(w, i, r).indicator < 0) return true;
  return false;
}

// The prepared insert, prepared again first when it must be; false when
// preparing failed (the block stops).
bool ready_insert(const Rows& w) {
  if (!w.st->prepareinsert) return true;
  prepare_insert(w);
  w.st->prepareinsert = 0;
  w.st->prepareupdate = 1;
  return !dbi::failed(w.d);
}

// After a block through placeholders the driver closes them (request 246)
// and D's error stays; the statements are prepared again for the next
// block.
void close_params(const Rows& w) {
  const int32_t error = w.d->error, dbcode = w.d->dbcode;
  char message[sizeof w.d->message];
  memcpy(message, w.d->message, sizeof message);
  dbi::send(w.d, DBI_REQ_CLOSE_PARMS);
  w.d->error = error, w.d->dbcode = dbcode;
  memcpy(w.d->message, message, sizeof message);
  w.st->prepareinsert = w.st->prepareupdate = 1;
}

// The blob columns.

// The value of source column i in row r.
Cell source_cell(const Rows& w, int i, int r) {
  const DP_COLUMN& c = w.sb->columns[i];
  const BYTE* slot = (const BYTE*)c.bindbuffer + (DWORD)r * (DWORD)c.itemsize;
  return {*(const int32_t*)slot, c.ownpointers ? *(char* const*)(slot + 4) : (const void*)(slot + 4), c.bindtype};
}

const char* blob_column(const DP_COLUMN& c) { return c.rawname ? c.rawname : c.name; }

// The block a blob moves over: the connection's second one, opened for the
// run where its driver asked for one, else the connection itself.
DBI_TRANSACTION* blob_road(DBI_TRANSACTION* t) { return t->blobconnection ? t->blobconnection : t; }

// A failure on the second connection becomes the connection's own, where
// the transfer looks for it; the second one is ready for the next blob.
void take_error(DBI_TRANSACTION* t, DBI_TRANSACTION* road) {
  if (road == t) return;
  t->error = road->error, t->dbcode = road->dbcode;
  memcpy(t->message, road->message, sizeof t->message);
  clear_error(road);
}

// Reads the blob of row r from the source: null for none (no row, or a
// null value); S's error stays set when the read failed.
DBI_BLOB* read_blob(const Rows& w, const DP_BLOB* b, int r) {
  char* text = nullptr;
  DWORD answer = 0;
  {
    // The key columns by the source's names (a repair's rows are the error
    // block's, named as the destination's columns).
    const DP_TABLE* names = w.st->pipe->sourcetable ? w.st->pipe->sourcetable : w.sb;
    Sql sql(w, text);
    sql << (b->texts[0] ? b->texts[0] : "");
    for (int k = 0; k < b->nkeys; ++k) {
      const int i = b->keys[k];
      const bool known = i < w.sb->ncolumns && i < names->ncolumns;
      sql << (k ? " AND " : "") << (known ? sql_name(names->columns[i]) : "");
      const Cell v = known ? source_cell(w, i, r) : Cell{-1, nullptr, 0};
      if (v.indicator >= 0) sql << " = ";
      sql.literal(v, known ? w.sb->columns[i].type : 0);
    }
    DBI_TRANSACTION* road = blob_road(w.s);
    const DWORD cursor = road->cursorstate;
    road->cursorstate = 0;
    DBI_ReadBlob(road, w.pool, w.sub, blob_column(b->source), b->texts[1] ? b->texts[1] : b->table, sql.text(),
                 &answer);
    if (road->error == 0) road->cursorstate = cursor;
    take_error(w.s, road);
  }
  kvstg_fee(w.pool, text);
  if (w.s->error == DBI_ERROR_NO_MORE_ROWS) clear_error(w.s);
  return w.s->error == 0 ? (DBI_BLOB*)(uintptr_t)answer : nullptr;
}

// Writes the blob into row r of the destination, or (type update) sets the
// column null when the source has none.
void write_blob(const Rows& w, const DP_BLOB* b, int r, DBI_BLOB* value) {
  char* text = nullptr;
  DBI_TRANSACTION* road = blob_road(w.d);
  {
    Sql sql(w, text);
    if (value) {
      sql << " FROM " << sql_table(w.db) << " WHERE ";
      sql.key_conditions(r);
      DBI_WriteBlob(road, w.pool, w.sub, blob_column(b->dest), sql_table(w.db), sql.text(), value);
    } else {
      sql << "UPDATE " << sql_table(w.db) << " SET " << blob_column(b->dest) << " = NULL WHERE ";
      sql.key_conditions(r);
      DBI_Prepare(road, sql.text(), 1);
      if (!dbi::failed(road)) DBI_Execute(road, 0, sql.text());
    }
  }
  take_error(w.d, road);
  kvstg_fee(w.pool, text);
}

// The blobs of row r, after the row was written.
void transfer_blobs(const Rows& w, int r) {
  clear_error(w.s);
  walk<DP_BLOB>(w.st->pipe->blobs, [&](DP_BLOB* b) {
    if (w.s->error != 0 || w.d->error != 0) return true;
    if (!b->active) return false;
    DBI_BLOB* value = read_blob(w, b, r);
    if (w.s->error != 0) return true;
    if (value || w.st->pipe->kind == DP_KIND_UPDATE) write_blob(w, b, r, value);
    if (value) kvstg_fee(w.pool, value);
    if (w.d->error != 0) failed_row(w, r);
    return false;
  });
}

// Moves the blobs of row r unless the row failed; false when the source
// failed (the row counts as failed and the block stops).
bool row_blobs(const Rows& w, int r) {
  if (!w.st->blobs || w.d->error != 0 || (r < (int)sizeof w.st->rowflags && w.st->rowflags[r])) return true;
  const int32_t saved = w.s->error;
  transfer_blobs(w, r);
  if (w.s->error != 0) {
    ++w.st->errorcount;
    return false;
  }
  w.s->error = saved;
  return true;
}

int32_t insert_rows(const Rows& w, int32_t count) {
  int32_t r = 0;
  for (; r < count && w.d->error == 0; ++r) {
    if (r < (int32_t)sizeof w.st->rowflags) w.st->rowflags[r] = 0;
    if (w.st->placeholders == 0) {
      insert_literal(w, r);
    } else {
      // The insert is prepared again after a commit or a failure.
      if (!ready_insert(w)) break;
      bind_execute(w, w.st->insertparams, false, r);
    }
    if (!row_blobs(w, r)) {
      ++r;
      break;
    }
  }
  if (w.st->placeholders != 0) close_params(w);
  return r;
}

// One row of type update through the prepared statements; false when a
// statement could not be prepared (the block stops).
bool upsert_prepared(const Rows& w, int r) {
  DWORD updated = 0;
  if (key_is_null(w, r)) {
    w.st->prepareinsert = w.st->prepareupdate = 1;
    updated = update_literal(w, r);
  } else {
    if (w.st->prepareupdate) {
      prepare_update(w);
      w.st->prepareupdate = 0;
      w.st->prepareinsert = 1;
      if (dbi::failed(w.d)) return false;
    }
    updated = bind_execute(w, w.st->updateparams, true, r);
  }
  if (updated != 0 || w.d->error != 0) return true;
  if (!ready_insert(w)) return false;
  bind_execute(w, w.st->insertparams, false, r);
  return true;
}

int32_t upsert_rows(const Rows& w, int32_t count) {
  int32_t r = 0;
  for (; r < count && w.d->error == 0; ++r) {
    if (r < (int32_t)sizeof w.st->rowflags) w.st->rowflags[r] = 0;
    if (w.st->placeholders == 0) {
      const DWORD updated = w.st->hasnonkey ? update_literal(w, r) : count_key_rows(w, r);
      if (updated == 0 && w.d->error == 0) insert_literal(w, r);
    } else if (!upsert_prepared(w, r)) {
      break;
    }
    if (!row_blobs(w, r)) {
      ++r;
      break;
    }
  }
  if (w.st->placeholders != 0) close_params(w);
  return r;
}


}  // namespace

int32_t KVAPI DP_WriteRows(DBI_TRANSACTION* s, DBI_TRANSACTION* d, int kind, DP_TABLE* sb, DP_TABLE* db,
                           KVSTG_POOL* pool, KVSTG_SUBPOOL* sub, int32_t count, DP_TRANSFER_STATE* state) {
  const Rows w{s, d, sb, db, pool, sub, state};
  return kind == DP_KIND_UPDATE ? upsert_rows(w, count) : insert_rows(w, count);
}

void KVAPI DP_DeleteAllRows(DBI_TRANSACTION* d, DP_TABLE* db, KVSTG_POOL* pool, KVSTG_SUBPOOL* sub) {
  const std::string text = std::string("DELETE FROM ") + sql_table(db);
  (void)pool, (void)sub;
  d->dbcode = 0;
  DBI_Prepare(d, text.c_str(), 1);
  if (!dbi::failed(d)) {
    d->dbcode = 0;
    DBI_Execute(d, 0, text.c_str());
  }
  // An empty table is no error.
  if (d->error < 0) return;
  if (d->dbcode == DBI_DBCODE_FAILED && d->error != DBI_DBCODE_NO_DATA) return;
  clear_error(d);
}
