// Opening and releasing the cursor of one database operation: the attached
// transaction, or the control's own connection made from its connection
// fields for the operation and ended with it.
#include <string.h>

#include "core/api/rzmessage.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzrowsmessage.h"
#include "rows/api/rztrans.h"

namespace {

constexpr uint16_t kNoTransaction = 81;
constexpr uint16_t kCannotConnect = 50;

bool source_uses_database(uint8_t kind) {
  return kind == RZ_SOURCE_SELECT || kind == RZ_SOURCE_PROCEDURE || kind == RZ_SOURCE_UNBOUND;
}

// The seven fields a connection needs; the dbparm may be missing.
bool connection_complete(const RZ_ROW_STORE* s) {
  return s->dbVendor && s->dbLogid && s->dbLogpass && s->dbServer && s->dbDatabase && s->dbUserid &&
         s->dbDatabasepass;
}

// Ends a block that failed: disconnected when it got a connection, else only
// released (either frees the block).
void end_block(DBI_TRANSACTION* t) {
  if (t->dbhandle) DBI_Disconnect(t);
  else DBI_TerminateSQL(t);
}

// The store's error fields carry the failure while the host and the user
// are told; they are cleared afterwards. The text passes to this function.
// Nothing is touched once the host destroyed the control (unarmed).
void report_connection_failure(RZ_INSTANCE* in, int32_t code, char* text) {
  RZ_ROW_STORE* store = in->row_store;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  store->dbErrorCode = code;
  store->dbErrorText = text;
  const int32_t answer = rzRaiseDbError(in, code, text, nullptr);
  if (!rzRecoveryCheck(window, in, armed)) return;
  if (answer == 0) rzRowsMessageBox(in, text);
  if (!rzRecoveryCheck(window, in, armed)) return;
  store->dbErrorCode = 0;
  store->dbErrorText = nullptr;
  kvstg_fee(in->pool, text);
}

// Logs in and connects with the store's fields: the connected block, or null
// with the driver's code and text kept in *code and *text.
DBI_TRANSACTION* connect_own(RZ_INSTANCE* in, int32_t* code, char** text) {
  RZ_ROW_STORE* s = in->row_store;
  DBI_TRANSACTION* t = nullptr;
  DBI_LogIn(in->pool, s->dbVendor, s->dbServer, s->dbLogid, s->dbLogpass, s->dbParm, &t);
  s->dbErrorCode = 0;
  if (!t) return nullptr;
  if (t->error == 0) {
    DBI_Connect(t, s->dbDatabase, s->dbUserid, s->dbDatabasepass, nullptr);
    if (t->error == 0) return t;
  }
  *code = t->error;
  *text = kvstg_strdup(in->pool, t->message, in->sub);
  end_block(t);
  return nullptr;
}

}  // namespace

extern "C" RZ_DB_CURSOR* rzDbCursorOpen(RZ_INSTANCE* in, RZ_DB_CURSOR* cursor) {
  memset(cursor, 0, sizeof *cursor);
  RZ_ROW_STORE* store = in->row_store;
  if (!store || !source_uses_database(store->sourceKind)) return nullptr;
  if (store->transaction) {
    cursor->instance = in;
    cursor->transaction = store->transaction;
    return cursor;
  }
  if (!connection_complete(store)) {
    in->notify_args = {};
    HWND window = in->window;
    const int32_t armed = in->recovery_armed;
    rzNotifyHost(in, RZ_NOTIFY_TRANSNEEDED);
    if (!rzRecoveryCheck(window, in, armed)) return nullptr;
    if (store->transaction) {
      cursor->instance = in;
      cursor->transaction = store->transaction;
      return cursor;
    }
    report_connection_failure(in, -1, rzFormatMessage(in->pool, in->sub, kNoTransaction));
    return nullptr;
  }
  cursor->instance = in;
  int32_t code = 0;
  char* driver_text = nullptr;
  cursor->transaction = connect_own(in, &code, &driver_text);
  if (cursor->transaction) return cursor;
  char* text = rzFormatMessage(in->pool, in->sub, kCannotConnect, driver_text ? driver_text : "");
  kvstg_fee(in->pool, driver_text);
  report_connection_failure(in, code, text);
  return nullptr;
}

extern "C" int rzDbCursorRelease(RZ_DB_CURSOR* cursor) {
  if (DBI_TRANSACTION* second = cursor->secondary) {
    DBI_Cancel(second);
    DBI_Disconnect(second);
    cursor->secondary = nullptr;
  }
  if (DBI_TRANSACTION* t = cursor->transaction) {
    DBI_Disconnect(t);
    cursor->transaction = nullptr;
  }
  return 1;
}
