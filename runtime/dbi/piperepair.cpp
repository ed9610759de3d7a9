// The repair of a pipeline: the rows corrected in its error grid are
// written into the destination again, one at a time, by the same row
// statements as the transfer in their literal form; a row that fails again
// goes back into the grid with its new message.
#include <windows.h>

#include "dbiint.h"
#include "kvrzmsgs.h"
#include "pipegrid.h"
#include "pipeint.h"
#include "shell/api/fnrzbind.h"

using namespace dp;

namespace {

HWND grid_window(const DP_PIPE* pipe) { return (HWND)(uintptr_t)pipe->status->gridwindow; }

// The refusals of a repair: 0, or the result code.
int32_t refused(const DP_PIPE* pipe, const DBI_TRANSACTION* d) {
  if (!d || (pipe->blobs && !pipe->source)) return -5;
  if (d->dialogoption == 1) return -18;
  if (!IsWindow(grid_window(pipe))) return -11;
  if (pipe->running) return -15;
  return 0;
}

}  // namespace

void KVAPI DP_ExecuteError(DP_PIPE* pipe, DP_NOTIFY callback, int controls) {
  (void)callback;  // the status record's callback is the one notified
  DP_STATUS* status = pipe->status;
  DBI_TRANSACTION* d = pipe->dest;
  HWND window = grid_window(pipe);
  auto send = DP_RZ(pipe->context, rzSendMessage);
  if (!send) return;
  send(window, RZ_PM_ACCEPTTEXT, 0, 0);
  const int32_t modified = (int32_t)send(window, RZ_PM_MODIFIEDCOUNT, 0, 0);
  if (modified <= 0) return;
  if (!pipe->errorblock) pipe->errorblock = DP_BuildErrorRowBlock(pipe, pipe->desttable);
  DP_TRANSFER_STATE* st = run_state(pipe, pipe->source ? pipe->source : d, d);
  st->errorlimit = 0;
  st->placeholders = 0;
  st->grid = status->grid;
  pipe->transfer = st;
  clear_error(d);
  DP_PrepareSQLNames(pipe, d, pipe->desttable);
  status->rowsread = status->rowswritten = status->rowsinerror = 0;
  status->repair = 1;
  status->zero64 = 0;
  run_notify(pipe, DP_NOTIFY_START, 1);
  pipe->repairing = 1;
  pipe->running = 1;
  // A repaired row's blobs are read again from the last run's source by
  // the row's key, as the run moved them.
  DBI_TRANSACTION* s = pipe->blobs ? pipe->source : nullptr;
  if (s) {
    open_blob_connections(s, d);
    st->blobs = 1;
  }
  for (int32_t i = 0; i < modified && pipe->running; ++i) {
    if (!DP_LoadNextErrorRow(d, pipe->errorblock, window, st, pipe->pool, pipe->sub)) break;
    ++status->rowsread;
    run_notify(pipe, DP_NOTIFY_METER, 50);
    DP_WriteRows(s, d, pipe->kind, pipe->errorblock, pipe->desttable, pipe->pool, pipe->sub, 1, st);
    ++status->rowswritten;
    status->rowsinerror = (DWORD)st->errorcount;
    run_notify(pipe, DP_NOTIFY_METER, 51);
    if (d->error != 0) {
      fail_db(pipe, d, 'D');
      break;
    }
    if (s && s->error != 0 && s->error != DBI_ERROR_NO_MORE_ROWS) {
      fail_db(pipe, s, 'D');
      break;
    }
    if (controls && pipe->commit > 0 && status->rowswritten % (DWORD)pipe->commit == 0) run_commit(d);
    run_pump(pipe);
    if (!IsWindow(window)) {
      pipe->result = -11;
      pipe->running = 0;
    }
  }
  pipe->repairing = 0;
  if (controls) {
    if (pipe->running && d->error == 0) run_commit(d);
    else run_roll_back(d);
  }
  clear_error(d);
  run_notify(pipe, DP_NOTIFY_END, status->subcode == 52 ? 52 : 2);
  run_state_free(pipe, st, d);
  pipe->transfer = nullptr;
  pipe->running = 0;
  if (IsWindow(window) && send(window, RZ_PM_ROWCOUNT, 0, 0) == 0) pipe->errorrows = 0;
  if (s) {
    close_blob_connections(s, d);
    s->cursorstate = 0;
    DBI_Cancel(s);
  }
}

int32_t KVAPI DP_RTRepairPipe(DP_PIPE* pipe, DBI_TRANSACTION* d, int autocommit) {
  DP_STATUS* status = pipe->status;
  pipe->result = 0;
  pipe->phase = 0;
  pipe->dest = d;
  if (const int32_t refusal = refused(pipe, d)) {
    status->result = refusal;
    return refusal;
  }
  int controls = !(autocommit && pipe->commit == 1) || run_ask(d, DBI_REQ_PIPE_240) == 0;
  if (pipe->commit == -1) controls = 0;
  DP_ExecuteError(pipe, status->notify, controls);
  DP_DestroyBindBuffer(pipe, pipe->errorblock);
  DP_DestroyDPtable(pipe, pipe->errorblock);
  pipe->errorblock = nullptr;
  status->result = pipe->result;
  if (pipe->result != 0 && pipe->phase == 'D') {
    status->dbcode = pipe->result;
    status->dbtext = pipe->errortext;
    status->result = -17;
    run_notify(pipe, DP_NOTIFY_DBERROR, status->subcode);
    status->dbcode = 0;
  }
  pipe->errortext = dropped(pipe, pipe->errortext);
  status->dbtext = nullptr;
  return status->result;
}
