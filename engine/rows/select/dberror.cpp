// The report of a failed retrieval step: the host hears of it through
// DBError, the user through a box unless the host took it.
#include "core/api/rzlibrary.h"
#include "core/api/rzmessage.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rzrowstore.h"

namespace {

// The style bit of a control that serves as another control's drop-down.
constexpr uint32_t kDropDownChildStyle = 0x10;

// The control that hears of the failure: a drop-down child's parent control
// (kept in its window's property), a nested child's outer control, else the
// control itself.
RZ_INSTANCE* notification_target(RZ_INSTANCE* in) {
  if ((in->style & kDropDownChildStyle) && in->window) {
    HWND parent = static_cast<HWND>(GetPropA(in->window, MAKEINTATOM(rzLibrary()->prop_atom)));
    RZ_INSTANCE* owner = parent ? rzInstanceFromWindow(parent) : nullptr;
    return owner ? owner : in;
  }
  return rzOuterInstance(in);
}

}  // namespace

extern "C" int rzDBErrorReport(RZ_DB_CURSOR* cursor, uint16_t message) {
  RZ_INSTANCE* in = cursor->instance;
  RZ_ROW_STORE* store = in->row_store;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  DBI_TRANSACTION* t = cursor->secondary ? cursor->secondary : cursor->transaction;
  store->dbErrorCode = 0;
  char* text = message == RZ_MSG_SELECT_ERROR ? rzFormatMessage(in->pool, in->sub, message, t->message)
                                              : rzFormatMessage(in->pool, in->sub, message);
  if (message == RZ_MSG_SELECT_ERROR) store->dbErrorCode = t->error;
  store->dbErrorText = text;
  char* previous = in->sql_preview;
  const uint32_t previous_length = in->sql_preview_length;
  in->sql_preview = cursor->sql;
  in->sql_preview_length = cursor->sqlLength;
  // The host may destroy the control in the handler or while the box runs.
  const int32_t answer = rzRaiseDbError(notification_target(in), store->dbErrorCode, text, cursor->sql);
  if (!rzRecoveryCheck(window, in, armed)) return 0;
  if (answer == 0) rzRowsMessageBox(in, text);
  if (!rzRecoveryCheck(window, in, armed)) return 0;
  in->sql_preview = previous;
  in->sql_preview_length = previous_length;
  // The code stays as the last failure's; the text ends here.
  store->dbErrorText = nullptr;
  kvstg_fee(in->pool, text);
  DBI_Cancel(t);
  if (cursor->secondary) {
    DBI_Disconnect(cursor->secondary);
    cursor->secondary = nullptr;
  }
  return 0;
}
