// The update run of a control: deleted rows first, then the rows whose key
// changed, then the inserts and updates of the primary and the filter
// buffer, one statement per row, committed together or rolled back at the
// first failure.
#include <string.h>

#include <initializer_list>

#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "kvdbisql.h"
#include "present/api/rzblob.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzshare.h"
#include "update_local.h"

using namespace rzupdate;

namespace {

struct Counts {
  int32_t inserted = 0, updated = 0, deleted = 0;
};

// The control that hears of the update's start and end: a nested report's
// outer control when that one asks for the event, else the control itself.
RZ_INSTANCE* event_target(RZ_INSTANCE* in, uint32_t bit) {
  RZ_INSTANCE* outer = rzOuterInstance(in);
  if (outer != in && (outer->event_flags[1] & bit)) return outer;
  return (in->event_flags[1] & bit) ? in : nullptr;
}

void set_up(RZ_UPDATE_CONTEXT* c) {
  RZ_ROW_STORE* s = c->store;
  DBI_TRANSACTION* t = c->cursor.transaction;
  c->keyInPlace = (s->flags & RZ_STORE_UPDATE_KEY_IN_PLACE) != 0;
  c->whereChoice = s->updateWhere;
  char decimal[10] = ".";
  GetProfileStringA("intl", "sDecimal", ".", decimal, sizeof decimal);
  c->decimal = decimal[0] == '.' ? 0 : decimal[0];
  c->noDatetimeWhere = rzDbAttribute(t, RZ_DBATTR_NO_DATETIME_WHERE);
  c->noTimeWhere = rzDbAttribute(t, RZ_DBATTR_NO_TIME_WHERE);
  c->decimalText = rzDbAttribute(t, RZ_DBATTR_DECIMAL_TEXT);
  c->numericText = rzDbAttribute(t, RZ_DBATTR_NUMERIC_STRING);
  c->numbersAsText = rzDbAttribute(t, RZ_DBATTR_NUMBER_AS_TEXT);
  c->bindMode = rzDbAttribute(t, RZ_DBATTR_BIND_MODE);
  c->nextParam = 1;
  if (!s->updateTable && s->methods) s->updateTable = kvstg_strdup(c->pool, "Procedure", c->sub);
  char room[RZ_UPDATE_TABLE_MAX * 2 + 3] = "";
  DBI_DelimitReservedWord(t, s->updateTable, room);
  const char* name = room[0] && strlen(room) <= RZ_UPDATE_TABLE_MAX ? room : s->updateTable;
  strncpy(c->table, name, RZ_UPDATE_TABLE_MAX);
  c->table[RZ_UPDATE_TABLE_MAX] = 0;
  rzUpdateSetup(c);
}

// Marks the statement's row while it runs.
void at_row(RZ_UPDATE_CONTEXT* c, int16_t buffer, int32_t row) {
  c->instance->update_buffer = buffer;
  c->instance->update_row = row + 1;
}

// The deletes of a buffer's rows that are not new: all of them (the delete
// buffer) or those whose key changed. false at the first failure.
bool delete_pass(RZ_UPDATE_CONTEXT* c, RZ_BUFFER buffer, bool keyChangedOnly, int32_t* deleted, bool* sent) {
  RZ_BUFFER_FIELDS f;
  rzBufferFields(c->store, buffer, &f);
  for (int32_t r = 0; r < *f.count; ++r) {
    RZ_ROW_TRAILER* trailer = rzRowTrailer((*f.rows)[r]);
    if (trailer->status & RZ_ROW_NEW) continue;
    if (keyChangedOnly && !(trailer->status & RZ_ROW_KEY_CHANGED)) continue;
    at_row(c, static_cast<int16_t>(buffer), r);
    int32_t batchable = 0;
    if (!rzUpdateDeleteRow(c, *f.rows, r, &batchable)) return false;
    *sent = true;
    if (deleted) ++*deleted;
    trailer->status |= kWritten;
    if (c->bindMode && batchable) c->batchPending = 1;
  }
  return true;
}

// The inserts and updates of a buffer's modified rows.
bool write_pass(RZ_UPDATE_CONTEXT* c, RZ_BUFFER buffer, Counts* counts) {
  RZ_BUFFER_FIELDS f;
  rzBufferFields(c->store, buffer, &f);
  c->batchPending = 0;
  char previous = 0;
  for (int32_t r = 0; r < *f.count; ++r) {
    RZ_ROW_TRAILER* trailer = rzRowTrailer((*f.rows)[r]);
    if (!(trailer->status & RZ_ROW_MODIFIED)) continue;
    at_row(c, static_cast<int16_t>(buffer), r);
    const bool isNew = trailer->status & RZ_ROW_NEW;
    const bool reinsert = !isNew && (trailer->status & RZ_ROW_KEY_CHANGED) && !c->keyInPlace;
    bool ok;
    if (isNew || reinsert) {
      if (previous == 'I' && c->bindMode && !c->timestampColumn)
        c->batchPending = 1;
      else if (c->batchPending)
        rzUpdateBatchEnd(c);
      ok = rzUpdateInsertRow(c, *f.rows, r);
      ++(isNew ? counts->inserted : counts->updated);
      previous = 'I';
    } else {
      // Consecutive updates of equal text share one prepared statement, as
      // deletes do.
      if (previous != 'U' && c->batchPending) rzUpdateBatchEnd(c);
      int32_t batchable = 0;
      ok = rzUpdateModifyRow(c, *f.rows, r, &batchable);
      if (ok && c->bindMode && batchable) c->batchPending = 1;
      ++counts->updated;
      previous = 'U';
    }
    if (!ok) return false;
    if (c->store->blobColumns > 0) {
      if (c->batchPending) rzUpdateBatchEnd(c);
      // The row's changed blob and OLE cells follow its statement.
      previous = 'B';
      if (!rzBlobWrite(c->instance, c->cursor.transaction, *f.rows, r, 0, &c->text, &c->capacity, &c->length))
        return false;
    }
    trailer->status |= kWritten;
  }
  if (c->batchPending) rzUpdateBatchEnd(c);
  return true;
}

// Every statement of the run; false at the first failure.
bool write_all(RZ_UPDATE_CONTEXT* c, Counts* counts) {
  RZ_ROW_STORE* s = c->store;
  bool sent = false;
  if (!delete_pass(c, RZ_DELETE, false, &counts->deleted, &sent)) return false;
  if (s->deleted.count > 0 && c->bindMode) rzUpdateBatchEnd(c);
  if (!c->keyInPlace) {
    if (!delete_pass(c, RZ_PRIMARY, true, nullptr, &sent)) return false;
    if (s->primaryCount > 0 && c->bindMode) rzUpdateBatchEnd(c);
    sent = false;
    if (!delete_pass(c, RZ_FILTER, true, nullptr, &sent)) return false;
    if (sent && c->bindMode) rzUpdateBatchEnd(c);
  }
  if (!write_pass(c, RZ_PRIMARY, counts)) return false;
  return s->filtered.count == 0 || write_pass(c, RZ_FILTER, counts);
}

void clear_written(RZ_ROW_STORE* s) {
  for (RZ_BUFFER b : {RZ_PRIMARY, RZ_DELETE, RZ_FILTER}) {
    RZ_BUFFER_FIELDS f;
    rzBufferFields(s, b, &f);
    for (int32_t r = 0; r < *f.count; ++r) rzRowTrailer((*f.rows)[r])->status &= static_cast<uint16_t>(~kWritten);
  }
}

}  // namespace

extern "C" int32_t rzUpdate(RZ_INSTANCE* in, int32_t keepFlags, int32_t noAccept) {
  RZ_ROW_STORE* s = in->row_store;
  if (!s || (!s->updateTable && !s->methods)) {
    char* text = rzFormatMessage(in->pool, in->sub, RZ_MSG_NO_UPDATE);
    rzModalDialog(in, text);
    kvstg_fee(in->pool, text);
    return -1;
  }
  // A longer name would be cut to another table's.
  if (s->updateTable && strlen(s->updateTable) > RZ_UPDATE_TABLE_MAX) return -1;
  if (!noAccept) {
    if (!rzAcceptText(in, 0)) return -1;
    if (in->window) UpdateWindow(in->window);
    // The controls sharing these rows accept their pending texts too.
    if (RZ_INSTANCE* owner = rzShareOwnerInstance(in))
      if (!rzShareAcceptText(owner)) return -1;
  }
  if (RZ_INSTANCE* target = event_target(in, RZ_EVENT_B_UPDATESTART))
    if (raise(target, RZ_NOTIFY_UPDATESTART, {}) != 0) return -1;
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ShowCursor(TRUE);
  RZ_UPDATE_CONTEXT* c = static_cast<RZ_UPDATE_CONTEXT*>(kvstg_alc(in->pool, sizeof(RZ_UPDATE_CONTEXT), in->sub));
  int32_t result = -1;
  Counts counts;
  if (c) {
    memset(c, 0, sizeof *c);
    c->instance = in;
    c->pool = in->pool;
    c->sub = in->sub;
    c->store = s;
    bool own = false, usable = true;
    if (s->transaction) {
      c->cursor.instance = in;
      c->cursor.transaction = s->transaction;
    } else if (rzDbCursorOpen(in, &c->cursor)) {
      // A host answering the transaction-needed notification may have
      // lent its transaction after all.
      own = c->cursor.transaction != s->transaction;
      if (own && !rzDbStartTran(&c->cursor)) {
        rzUpdateTranErrorReport(in, c->cursor.transaction);
        rzDbCursorRelease(&c->cursor);
        usable = false;
      }
    } else {
      // The connection reported its own failure; nothing was started.
      ShowCursor(FALSE);
      SetCursor(previous);
      kvstg_fee(in->pool, c);
      return -1;
    }
    if (usable) {
      s->updateTrans = c->cursor.transaction;
      set_up(c);
      bool ok = write_all(c, &counts);
      if (ok && own) ok = rzDbCommit(&c->cursor) != 0;
      if (ok) {
        if (!keepFlags && in->window) rzClearOriginalValues(in->window);
        result = 0;
      } else {
        rzUpdateErrorReport(c);
        clear_written(s);
        counts = {};
      }
      rzUpdateContextFree(c);
      in->update_buffer = 0;
      in->update_row = 0;
      s->updateTrans = nullptr;
      if (own) rzDbCursorRelease(&c->cursor);
    }
    kvstg_fee(in->pool, c);
  }
  if (RZ_INSTANCE* target = event_target(in, RZ_EVENT_B_UPDATEEND))
    raise(target, RZ_NOTIFY_UPDATEEND, {counts.inserted, counts.updated, counts.deleted});
  ShowCursor(FALSE);
  SetCursor(previous);
  if (in->presentation_style != RZ_STYLE_RICHTEXT) {
    rzEditShow(in, s->currentRow, s->currentColumn, 0);
    // UNFINISHED: the report objects of columns with object lists are
    // invalidated in all rows (rzInvalidateObjectList), once those lists
    // exist.
  }
  return result;
}
