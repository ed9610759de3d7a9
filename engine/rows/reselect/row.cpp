// Reselecting a row: the row's columns that the database may have changed
// are read again by the row's key and stored, under the hourglass.
#include <string.h>
#include <windows.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzmessage.h"
#include "present/api/rzlayout.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzfetch.h"
#include "rows/api/rzreselect.h"
#include "rows/api/rzrowstore.h"

namespace {

constexpr uint16_t kRowChanged = 99;
constexpr int32_t kRowChangedCode = -3;
constexpr int32_t kPreviewReselect = 2;

int32_t word_of(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// The pointer shows the hourglass while the object lives.
struct Hourglass {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ~Hourglass() { SetCursor(previous); }
};

// Shows the statement to the host when it asks for it; the host may put
// another text in its place. The statement the reselect runs, which the
// caller frees. Null when the control was destroyed meanwhile (unarmed).
char* preview(RZ_INSTANCE* in, char* sql, int32_t row) {
  in->sql_preview = sql;
  in->sql_preview_length = static_cast<uint32_t>(strlen(sql)) + 1;
  if (in->event_flags[1] & RZ_EVENT_B_SQL) {
    HWND window = in->window;
    const int32_t armed = in->recovery_armed;
    RZ_NOTIFY_ARGS& args = in->notify_args;
    args = {};
    args.words[0] = kPreviewReselect;
    args.words[1] = 1;
    args.words[2] = word_of(sql);
    args.words[4] = row;
    // The answer does not stop a reselect.
    rzNotifyHost(in, RZ_NOTIFY_SQL);
    if (!rzRecoveryCheck(window, in, armed)) return nullptr;
    args = {};
  }
  char* text = in->sql_preview;
  in->sql_preview = nullptr;
  in->sql_preview_length = 0;
  return text;
}

// Runs the statement and stores the row it finds: 1, or -1 after the
// failure was reported.
int run(RZ_INSTANCE* in, RZ_DB_CURSOR* cursor, int32_t row) {
  RZ_ROW_STORE* s = in->row_store;
  DBI_TRANSACTION* t = cursor->transaction;
  DBI_Prepare(t, cursor->sql, 1);
  if (t->error != 0) return rzReselectErrorReport(cursor, RZ_MSG_SELECT_ERROR);
  rzDbDescribe(in, t, 1, s->cellCount, 0);
  if (t->error != 0) return rzReselectErrorReport(cursor, RZ_MSG_SELECT_ERROR);
  if (!rzReselectBind(in, cursor)) return -1;
  DBI_Execute(t, 1, cursor->sql);
  if (t->error != 0) return rzReselectErrorReport(cursor, RZ_MSG_SELECT_ERROR);
  DWORD answer = 0;
  DBI_FetchNext(t, &answer);
  if (t->error == DBI_ERROR_NO_MORE_ROWS) {
    // The key finds no row: another user changed or deleted it.
    char* text = rzFormatMessage(in->pool, in->sub, kRowChanged);
    strncpy(t->message, text ? text : "", sizeof t->message - 1);
    t->message[sizeof t->message - 1] = 0;
    kvstg_fee(in->pool, text);
    t->error = kRowChangedCode;
    return rzReselectErrorReport(cursor, RZ_MSG_SELECT_ERROR);
  }
  if (t->error != 0) return rzReselectErrorReport(cursor, RZ_MSG_SELECT_ERROR);
  rzReselectStore(in, cursor, row - 1);
  // A row on screen is drawn again at once.
  RECT rect;
  if (in->window && rzRowRect(in, &rect, row - 1)) {
    rzInvalidate(in, &rect, 1);
    UpdateWindow(in->window);
  }
  return 1;
}

}  // namespace

extern "C" int rzReselectRow(RZ_INSTANCE* in, int32_t row) {
  Hourglass hourglass;
  RZ_ROW_STORE* s = in->row_store;
  if (!s || s->sourceKind != RZ_SOURCE_SELECT || !s->updateTable || row < 1 || row > s->primaryCount) return -1;
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  RZ_DB_CURSOR cursor;
  if (!rzDbCursorOpen(in, &cursor)) return -1;
  if (!rzRecoveryCheck(window, in, armed)) return -1;
  const bool own = cursor.transaction != s->transaction;
  int answer = -1;
  char* sql = rzReselectSQLBuild(in, cursor.transaction, row - 1);
  if (sql) sql = preview(in, sql, row);
  if (!rzRecoveryCheck(window, in, armed)) return -1;
  if (sql) {
    cursor.sql = sql;
    cursor.sqlLength = static_cast<uint32_t>(strlen(sql)) + 1;
    answer = run(in, &cursor, row);
    if (!rzRecoveryCheck(window, in, armed)) return -1;
    DBI_Cancel(cursor.transaction);
    rzFetchBuffersFree(in, cursor.transaction);
    kvstg_fee(in->pool, sql);
  }
  if (own) rzDbCursorRelease(&cursor);
  return answer;
}
