// The DELETE, INSERT and UPDATE of one row, the where clause that finds the
// row, and the check that a statement hit a row.
#include <string.h>

#include "core/api/rzmessage.h"
#include "kvdbitext.h"
#include "update_local.h"

using namespace rzupdate;

namespace {

// Takes a member pointer so that one lookup serves the delete, insert and update methods. Null
// tells the caller to build the statement text itself; it results from a store without methods, an
// unset method or one that is no procedure.
const RZ_METHOD* procedure(const RZ_UPDATE_CONTEXT* c, RZ_METHOD* RZ_METHODS::*which) {
  const RZ_METHODS* m = c->store->methods;
  const RZ_METHOD* method = m ? m->*which : nullptr;
  return method && method->type == RZ_METHOD_PROCEDURE ? method : nullptr;
}

// Whether the column takes part in INSERT and UPDATE texts.
bool writable(const RZ_COLUMN& col) {
  return (col.flags & RZ_COL_UPDATE) && !computed(col) && col.type != RZ_TYPE_BLOB &&
         col.type != RZ_TYPE_TIMESTAMP && !(col.flags & RZ_COL_NOT_WRITTEN);
}

// Whether the where clause of choices 1 and 2 takes the column.
bool in_where(const RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t n) {
  const RZ_COLUMN& col = column(c, n);
  const bool key = col.flags & RZ_COL_KEY;
  // Tested before the key flag, so a computed or blob key column stays out of the clause too.
  if (computed(col) || blob_like(col)) return false;
  // A key is compared whatever the no-where flag and the date and time settings below say.
  if (key) return true;
  if (col.flags & RZ_COL_NO_UPDATEWHERE) return false;
  if (col.type == RZ_TYPE_DATETIME && c->noDatetimeWhere) return false;
  if (col.type == RZ_TYPE_TIME && c->noTimeWhere) return false;
  // Choice 1 takes the remaining updatable columns, choice 2 the changed ones. With qty changed
  // from 10 to 11.5 in row 1, choice 2 yields id = 1 AND qty = 10.
  if (c->whereChoice == 1) return (col.flags & RZ_COL_UPDATE) != 0;
  return rzUpdateColumnChanged(const_cast<RZ_UPDATE_CONTEXT*>(c), rows, row, n) != 0;
}

// One condition on the row's original value; true for an IS NULL one.
bool condition(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int16_t n, bool first) {
  if (!first) append(c, "AND ");
  append(c, c->names[n]);
  // In SQL a comparison with = NULL matches no row, so a null original needs IS NULL. The result
  // is counted by rzUpdateWhere and keeps the statement out of a batch.
  if (rzUpdateValueIsNull(c, rows, row, n, 1)) {
    append(c, " IS NULL ");
    return true;
  }
  append(c, " = ");
  rzUpdateValueText(c, rows, row, n, 1, 1);
  append(c, " ");
  return false;
}

void timestamp_condition(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row) {
  append(c, " AND tsequal(");
  append(c, c->timestampName);
  append(c, ", ");
  // The value stays loaded until the function returns, when the destructor releases it, so its
  // text can be appended below.
  Value v(c, rows, row, c->timestampColumn, false);
  if (!v.value) {
    append(c, "NULL");
  } else {
    if (c->quoteTimestamp) append(c, "'");
    append(c, static_cast<const char*>(v.value));
    if (c->quoteTimestamp) append(c, "'");
  }
  append(c, ") ");
}

// The where clause; a statement with IS NULL conditions joins no batch.
void where_for(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int32_t* batchable) {
  *batchable = c->timestampColumn == 0;
  // The IS NULL conditions are known once the clause is built, so the batch decision is corrected
  // here, before the caller executes the statement.
  if (rzUpdateWhere(c, rows, row) > 0) {
    c->batchPending = 0;
    *batchable = 0;
  }
}

// The outcome of an executed DELETE or UPDATE.
int checked(RZ_UPDATE_CONTEXT* c, int executed) {
  if (executed == 0) return 0;
  // The host skipped the statement, so there is no row count to ask for and the row counts as
  // done.
  if (executed == 2) return 1;
  return rzUpdateRowCountCheck(c);
}

int procedure_call(RZ_UPDATE_CONTEXT* c, const RZ_METHOD* method, RZ_ROW** rows, int32_t row, char kind) {
  const int called = rzUpdateProcCall(c, method, row, rows, kind);
  // For an insert a transaction error decides first, so the row count check cannot replace its
  // message.
  if (kind == 'I' && c->cursor.transaction->error) return 0;
  if (!called) return 0;
  return rzUpdateRowCountCheck(c);
}

}  // namespace

extern "C" int rzUpdateRowCountCheck(RZ_UPDATE_CONTEXT* c) {
  DBI_TRANSACTION* t = c->cursor.transaction;
  DWORD count = 0;
  DBI_Rows(t, &count);
  if (t->error) return 0;
  const int32_t rows = static_cast<int32_t>(count);
  // More than one row also passes. A count of 0 reports a changed row; a count that turns negative
  // in the cast, such as 0xFFFFFFFF becoming -1, reports a key that is not unique.
  if (rows >= 1) return 1;
  char* text = rzFormatMessage(c->pool, c->sub, rows == 0 ? RZ_MSG_ROW_CHANGED : RZ_MSG_KEY_NOT_UNIQUE);
  kvdbi_copy_cut(t->message, sizeof t->message, text ? text : "");
  kvstg_fee(c->pool, text);
  // The driver saw no error when no row was hit, so the failure is planted in the transaction,
  // next to its message, for the callers to find.
  t->error = -3;
  return 0;
}

extern "C" int rzUpdateWhere(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row) {
  append(c, " WHERE ");
  int nulls = 0;
  bool first = true;
  // A timestamp column overrides choices 1 and 2: the clause is then built from the key columns
  // and tsequal.
  if ((c->whereChoice == 1 || c->whereChoice == 2) && c->timestampColumn == 0) {
    for (int16_t n = 1; n < c->store->cellCount; ++n) {
      if (!in_where(c, rows, row, n)) continue;
      nulls += condition(c, rows, row, n, first);
      first = false;
    }
    return nulls;
  }
  if (const RZ_KEY_COLUMNS* keys = c->store->keyColumns) {
    for (uint16_t k = 0; k < keys->count; ++k) {
      const int16_t n = static_cast<int16_t>(keys->column[k]);
      // Key numbers outside 1 to cellCount - 1 are passed over, as they name no column of the
      // store.
      if (n < 1 || n >= c->store->cellCount) continue;
      nulls += condition(c, rows, row, n, first);
      first = false;
    }
  }
  if (c->timestampColumn) timestamp_condition(c, rows, row);
  return nulls;
}

extern "C" int rzUpdateDeleteRow(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int32_t* batchable) {
  *batchable = 0;
  if (const RZ_METHOD* m = procedure(c, &RZ_METHODS::deleteMethod)) return procedure_call(c, m, rows, row, 'D');
  clear(c);
  append(c, "DELETE FROM ");
  append(c, c->table);
  where_for(c, rows, row, batchable);
  return checked(c, rzUpdateExecute(c, 'D'));
}

extern "C" int rzUpdateInsertRow(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row) {
  if (const RZ_METHOD* m = procedure(c, &RZ_METHODS::insertMethod)) return procedure_call(c, m, rows, row, 'I');
  clear(c);
  append(c, "INSERT INTO ");
  append(c, c->table);
  append(c, " ( ");
  // Without binding a null is left out, so that the column's default applies.
  auto inserted = [&](int16_t n) {
    // Both loops below ask this one test, which keeps the column names and the values in step.
    // With binding nulls stay in, so rows with different nulls still share one text.
    const RZ_COLUMN& col = column(c, n);
    return writable(col) && !(col.flags & RZ_COL_IDENTITY) &&
           (c->bindMode != 0 || !rzUpdateValueIsNull(c, rows, row, n, 0));
  };
  int count = 0;
  for (int16_t n = 1; n < c->store->cellCount; ++n) {
    if (!inserted(n)) continue;
    if (count++) append(c, ", ");
    append(c, c->names[n]);
  }
  // No column to write counts as success, and the half-built text is not executed.
  if (count == 0) return 1;
  append(c, " ) VALUES ( ");
  count = 0;
  for (int16_t n = 1; n < c->store->cellCount; ++n) {
    if (!inserted(n)) continue;
    if (count++) append(c, ", ");
    rzUpdateValueText(c, rows, row, n, 0, 1);
  }
  append(c, " )");
  const int executed = rzUpdateExecute(c, 'I');
  if (executed == 0) return 0;
  if (executed == 2) return 1;
  // Runs before the timestamp is read back, because that select finds the row by its key, which
  // may be the identity just fetched.
  if (c->identityColumn && !rzUpdateIdentityFetch(c, rows, row)) return 0;
  if (c->timestampColumn) return rzUpdateTimestampReselect(c, rows, row);
  return 1;
}

extern "C" int rzUpdateModifyRow(RZ_UPDATE_CONTEXT* c, RZ_ROW** rows, int32_t row, int32_t* batchable) {
  *batchable = 0;
  if (const RZ_METHOD* m = procedure(c, &RZ_METHODS::updateMethod)) return procedure_call(c, m, rows, row, 'U');
  clear(c);
  append(c, "UPDATE ");
  append(c, c->table);
  append(c, " SET ");
  int count = 0;
  for (int16_t n = 1; n < c->store->cellCount; ++n) {
    const RZ_COLUMN& col = column(c, n);
    if (!writable(col) || !rzUpdateColumnChanged(c, rows, row, n)) continue;
    if (count++) append(c, ", ");
    append(c, c->names[n]);
    append(c, " = ");
    rzUpdateValueText(c, rows, row, n, 0, 1);
  }
  // A row without a changed writable column needs no statement and succeeds.
  if (count == 0) return 1;
  where_for(c, rows, row, batchable);
  const int executed = rzUpdateExecute(c, 'U');
  // A statement the host skipped succeeds at once, without a new timestamp.
  if (executed != 1 || !checked(c, executed)) return executed == 2;
  if (!c->timestampColumn) return 1;
  DBI_TRANSACTION* t = c->cursor.transaction;
  DWORD answer = 0;
  DBI_GetTimestamp(t, &answer);
  if (t->error) return 0;
  // Without a timestamp from the driver the new value is read back from the table.
  if (!answer) return rzUpdateTimestampReselect(c, rows, row);
  char* value = static_cast<char*>(kvstg_alc(c->pool, RZ_TIMESTAMP_SIZE, c->sub));
  if (!value) return 0;
  // strncpy adds no terminator when the source fills the room; the zeroed last byte ends the text.
  memset(value, 0, RZ_TIMESTAMP_SIZE);
  strncpy(value, reinterpret_cast<const char*>(answer), RZ_TIMESTAMP_SIZE - 1);
  store_value(c, rows, row, c->timestampColumn, value);
  return 1;
}
