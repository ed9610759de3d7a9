// CREATE tablecolumn(definition): one column added to the table of a live
// control, in the first destroyed column's slot or behind the last column,
// every row then holding a null item for it.
#include <string.h>

#include <initializer_list>

#include "api/api/rzmodify.h"
#include "core/api/rzcompile.h"
#include "core/api/rzexprtree.h"
#include "core/api/rzparser.h"
#include "core/api/rztable.h"
#include "rows/api/rzquery.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr int kError = 1;

void free_texts(KVSTG_POOL* pool, RZ_COLUMN* column) {
  for (char* text : {column->name, column->dbName, column->compute.text, column->initial, column->values,
                     column->validation.text, column->validationMsg.text})
    if (text) kvstg_fee(pool, text);
}

bool destroyed(const RZ_COLUMN& column) { return (column.flags & RZ_COL_NOT_WRITTEN) && !column.name; }

bool name_taken(const RZ_ROW_STORE* s, const char* name) {
  for (int16_t k = 1; k < s->cellCount; ++k)
    if (s->column[k].name && !strcmp(s->column[k].name, name)) return true;
  return false;
}

int16_t destroyed_slot(const RZ_ROW_STORE* s) {
  for (int16_t k = 1; k < s->cellCount; ++k)
    if (destroyed(s->column[k])) return k;
  return 0;
}

// Each of the rows one cell longer: the new cell null, the trailer behind
// it, an original-values array one entry longer ("unchanged").
bool widen_rows(RZ_INSTANCE* in, RZ_ROW_STORE* s, RZ_ROW** rows, int32_t count) {
  if (!rows) return true;
  const int16_t cells = s->cellCount;
  for (int32_t r = 0; r < count; ++r) {
    if (!rows[r]) continue;
    RZ_ROW_TRAILER* t = rzRowTrailer(rows[r]);
    // An original-values array one entry longer than its row is harmless
    // should the row then not widen.
    if (t->original) {
      auto* original = static_cast<RZ_ITEM_CELL*>(
          kvstg_realc(in->pool, t->original, static_cast<DWORD>((cells + 1) * sizeof(RZ_ITEM_CELL)), in->sub));
      if (!original) return false;
      original[cells] = RZ_ORIGINAL_UNCHANGED;
      t->original = original;
    }
    RZ_ROW* wider = rzRowWiden(s, in->pool, in->sub, rows[r]);
    if (!wider) return false;
    rows[r] = wider;
  }
  return true;
}

bool widen_buffer(RZ_INSTANCE* in, RZ_ROW_STORE* s, RZ_BUFFER buffer) {
  RZ_BUFFER_FIELDS f;
  return !rzBufferFields(s, buffer, &f) || widen_rows(in, s, *f.rows, *f.count);
}

// The criteria table one column slot longer (no criteria for the new
// column) and the rows it keeps aside (the criteria rows, or in query mode
// the data rows) one cell longer.
bool widen_criteria(RZ_INSTANCE* in, RZ_ROW_STORE* s) {
  RZ_QUERY_CRITERIA* table = s->criteria;
  if (!table) return true;
  const DWORD size = static_cast<DWORD>(sizeof(RZ_QUERY_CRITERIA) + (s->cellCount + 1) * sizeof(RZ_QUERY_CELL**));
  auto* grown = static_cast<RZ_QUERY_CRITERIA*>(kvstg_realc(in->pool, table, size, in->sub));
  if (!grown) return false;
  grown->rows[s->cellCount] = nullptr;
  s->criteria = grown;
  return widen_rows(in, s, grown->savedRows, grown->savedCount);
}

// The store grown by one column descriptor and its rows by one cell: the
// new column's number, or 0 without memory (the store as it was, or with
// some rows already wider, which the count keeps from being read).
int16_t append_column(RZ_INSTANCE* in) {
  RZ_ROW_STORE* s = in->row_store;
  const DWORD size = static_cast<DWORD>(offsetof(RZ_ROW_STORE, column) + (s->cellCount + 1) * sizeof(RZ_COLUMN));
  auto* grown = static_cast<RZ_ROW_STORE*>(kvstg_realc(in->pool, s, size, in->sub));
  if (!grown) return 0;
  s = in->row_store = grown;
  memset(&s->column[s->cellCount], 0, sizeof(RZ_COLUMN));
  if (!widen_criteria(in, s)) return 0;
  for (RZ_BUFFER buffer : {RZ_PRIMARY, RZ_DELETE, RZ_FILTER})
    if (!widen_buffer(in, s, buffer)) return 0;
  return s->cellCount++;
}

}  // namespace

extern "C" int rzModifyCreateTableColumn(RZ_MODIFY_CONTEXT* c) {
  RZ_INSTANCE* in = c->target;
  // A store whose rows other controls show keeps its shape.
  RZ_ROW_STORE* store = in->row_store;
  if (!store || store->shareList || store->shareOwner) return kError;
  RZ_COMPILE_STATE* cs = rzModifyCompileState(c);
  RZ_COLUMN* column = cs ? rzCompileTableColumn(cs, 0) : nullptr;
  if (!column) return kError;
  bool refused = !column->name || name_taken(in->row_store, column->name);
  // A computed column's expression reads the table as it is (it cannot
  // name the column itself); one that does not compile is refused.
  RZ_STATEMENT* computed = nullptr;
  if (!refused && column->compute.text) {
    rzCompileColumnCompute(cs, column);
    computed = column->compute.statement;
    refused = !computed || (computed->flags & RZ_STMTF_UNRESOLVED);
  }
  int16_t k = refused ? 0 : destroyed_slot(in->row_store);
  if (!refused && !k) k = append_column(in);
  if (!k) {
    if (computed) {
      rzFreeAttrExpr(c, computed);
      column->compute.statement = nullptr;
    }
    free_texts(in->pool, column);
    kvstg_fee(in->pool, column);
    return kError;
  }
  RZ_ROW_STORE* s = in->row_store;
  s->column[k] = *column;
  s->column[k].number = k;
  kvstg_fee(in->pool, column);
  if (s->column[k].type == RZ_TYPE_BLOB || s->column[k].type == RZ_TYPE_OLE) ++s->blobColumns;
  // A computed column is counted, its aggregates bound and computed.
  if (computed) {
    ++s->computedColumns;
    if (rzExprHasAggregate(computed)) c->aggregates = 1;
    s->column[k].compute.statement = static_cast<RZ_STATEMENT*>(rzBindExprIfAny(in, computed));
  }
  if (s->column[k].length > s->largestItem) s->largestItem = s->column[k].length;
  rzInitParseContext(in);
  c->parse_context = in->parse_context;
  // The rule and its message compile against the table that holds the
  // column now.
  cs->parse_context = in->parse_context;
  RZ_COLUMN& added = s->column[k];
  if (char* text = added.validation.text) {
    added.validation.statement = rzCompileStatementText(cs, text, RZX_STMT_BOOL);
    kvstg_fee(in->pool, text);
  }
  if (char* text = added.validationMsg.text) {
    added.validationMsg.statement = *text ? rzCompileStatementText(cs, text, RZX_STMT_STR) : nullptr;
    kvstg_fee(in->pool, text);
  }
  return 0;
}
