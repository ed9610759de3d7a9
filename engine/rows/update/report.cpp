// The reports of a failed update: the failed statement with the driver's
// text (message 55), undone, raised as DBError and shown unless the host
// took it; and a transaction that did not start (message 94).
#include "core/api/rzmessage.h"
#include "core/api/rzservices.h"
#include "present/api/rzrecovery.h"
#include "update_local.h"

using namespace rzupdate;

namespace {

// Shows the message unless the control is gone afterwards, in which case
// the operation ends at the recovery point.
void show(RZ_INSTANCE* in, const char* text) {
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  rzModalDialog(in, text);
  if (rzRecoveryCheck(window, in, armed)) in->recovery_armed = armed;
}

}  // namespace

extern "C" int rzUpdateErrorReport(RZ_UPDATE_CONTEXT* c) {
  RZ_INSTANCE* in = c->instance;
  RZ_INSTANCE* target = rzOuterInstance(in);
  RZ_ROW_STORE* ts = target->row_store;
  DBI_TRANSACTION* t = c->cursor.transaction;
  const int32_t code = t->error;
  char* text = rzFormatMessage(c->pool, c->sub, RZ_MSG_UPDATE_FAILED, t->message, c->text ? c->text : "");
  ts->dbErrorCode = code;
  ts->dbErrorText = text;
  int result;
  if (c->store->transaction) {
    // The application's transaction: the application decides about the
    // rollback.
    DBI_Cancel(t);
    result = 1;
  } else {
    result = rzDbRollback(&c->cursor);
  }
  target->sql_preview = c->text;
  target->sql_preview_length = static_cast<uint32_t>(c->capacity);
  const bool raised = target->event_flags[0] & RZ_EVENT_A_DBERROR;
  const int32_t answer = raised ? raise(target, RZ_NOTIFY_DBERROR, {code, word_of(text), word_of(c->text),
                                                                    in->update_buffer, in->update_row})
                                : 0;
  target->sql_preview = nullptr;
  target->sql_preview_length = 0;
  ts->dbErrorText = nullptr;
  ts->dbErrorCode = 0;
  if (!raised || answer == 0) show(in, text);
  kvstg_fee(c->pool, text);
  return result;
}

extern "C" void rzUpdateTranErrorReport(RZ_INSTANCE* in, DBI_TRANSACTION* t) {
  RZ_INSTANCE* target = rzOuterInstance(in);
  RZ_ROW_STORE* ts = target->row_store;
  char* text = rzFormatMessage(in->pool, in->sub, RZ_MSG_TRAN_ERROR, t->message);
  ts->dbErrorCode = t->error;
  ts->dbErrorText = text;
  const int32_t answer =
      target->event_flags[0] & RZ_EVENT_A_DBERROR ? raise(target, RZ_NOTIFY_DBERROR, {t->error, word_of(text), 0}) : 0;
  ts->dbErrorText = nullptr;
  ts->dbErrorCode = 0;
  if (answer == 0) show(in, text);
  kvstg_fee(in->pool, text);
}
