// The report of a failed reselect: the control itself hears of it through
// DBError, the user through a box the control owns unless the host took it.
#include <windows.h>

#include "core/api/rzmessage.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint16_t kCaption = 131;

void show_box(RZ_INSTANCE* in, const char* text) {
  if (in->state2 & RZ_SF2_NO_USER_INTERFACE) return;
  char* caption = in->message_title ? nullptr : rzFormatMessage(in->pool, in->sub, kCaption);
  MessageBoxA(in->window, text ? text : "", in->message_title ? in->message_title : caption,
              MB_ICONEXCLAMATION | MB_TASKMODAL);
  kvstg_fee(in->pool, caption);
}

}  // namespace

extern "C" int rzReselectErrorReport(RZ_DB_CURSOR* cursor, uint16_t message) {
  RZ_INSTANCE* in = cursor->instance;
  RZ_ROW_STORE* store = in->row_store;
  DBI_TRANSACTION* t = cursor->transaction;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  char* text = message == RZ_MSG_SELECT_ERROR ? rzFormatMessage(in->pool, in->sub, message, t->message)
                                              : rzFormatMessage(in->pool, in->sub, message);
  store->dbErrorCode = t->error;
  store->dbErrorText = text;
  in->sql_preview = cursor->sql;
  in->sql_preview_length = cursor->sqlLength;
  // The host may destroy the control in the handler or while the box runs.
  const int32_t answer = rzRaiseDbError(in, t->error, text, cursor->sql);
  if (!rzRecoveryCheck(window, in, armed)) return -1;
  if (answer == 0) show_box(in, text);
  if (!rzRecoveryCheck(window, in, armed)) return -1;
  in->sql_preview = nullptr;
  in->sql_preview_length = 0;
  store->dbErrorCode = 0;
  store->dbErrorText = nullptr;
  kvstg_fee(in->pool, text);
  DBI_Cancel(t);
  return -1;
}
