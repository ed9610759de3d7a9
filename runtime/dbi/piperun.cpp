// The pipeline object and its run: created with its status record and
// notify callback; a run reads the definition, brings it in line with both
// databases, creates the destination table where the type says so,
// executes the source select and moves its rows block by block, committing
// at the pipeline's interval, notifying the caller and pumping the thread's
// messages between blocks; cancel stops it after the current block; close
// ends the pipeline.
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "dbiint.h"
#include "foundation/api/fdhooks.h"
#include "pipeint.h"
#include "shformat.h"

using namespace dp;

namespace {

constexpr unsigned kMsgErrorLimit = 206;
constexpr int16_t kCreateOption = 60;
constexpr DWORD kHugeSyntax = 64000;

// A block disconnected during the run (by a script event) stops the run as
// a cancel would.
void stop_when_disconnected(DP_PIPE* pipe) {
  for (DBI_TRANSACTION* t : {pipe->source, pipe->dest})
    if (t && t->endpending) pipe->running = 0;
}

}  // namespace

namespace dp {

void run_notify(DP_PIPE* pipe, DWORD kind, DWORD sub) {
  DP_STATUS* s = pipe->status;
  s->kind = kind;
  s->subcode = sub;
  if (s->notify) s->notify(s, pipe->data);
  stop_when_disconnected(pipe);
}

// Takes every waiting message of the thread and dispatches it; a quit
// message stops the transfer as a cancel would.
void run_pump(DP_PIPE* pipe) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      pipe->running = 0;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  stop_when_disconnected(pipe);
}

// The blocks are the run's until it returns; one disconnected meanwhile
// ends now, and the pipeline no longer holds it.
void release_blocks(DP_PIPE* pipe) {
  DBI_TRANSACTION* const blocks[2] = {pipe->source, pipe->dest};
  for (int i = 0; i < 2; ++i) {
    DBI_TRANSACTION* t = blocks[i];
    if (!t || (i == 1 && t == blocks[0])) continue;
    t->busy = 0;
    if (!t->endpending) continue;
    t->endpending = 0;
    if (pipe->source == t) pipe->source = nullptr;
    if (pipe->dest == t) pipe->dest = nullptr;
    DBI_Disconnect(t);
  }
}

// The answer of the connection to a question request.
DWORD run_ask(DBI_TRANSACTION* t, int code) {
  t->result = 0;
  t->request = code;
  DBI_AttrInfo(t);
  return t->result;
}


// Commits D and starts its next transaction; a failure is ignored.
void run_commit(DBI_TRANSACTION* d) {
  DBI_Commit(d);
  if (dbi::failed(d)) clear_error(d);
  else DBI_StartTran(d);
}

void run_roll_back(DBI_TRANSACTION* d) {
  DBI_RollBack(d);
  DBI_StartTran(d);
}

// Second connections for the blobs where the drivers want them (requests
// 277 and 278), and their end.
void open_blob_connections(DBI_TRANSACTION* s, DBI_TRANSACTION* d) {
  const DWORD cursor = s->cursorstate;
  s->cursorstate = 0;
  for (DBI_TRANSACTION* t : {s, d}) {
    DBI_TRANSACTION* second = nullptr;
    if (run_ask(t, t == s ? DBI_REQ_SOURCE_BLOB_CONNECTION : DBI_REQ_DEST_BLOB_CONNECTION)) DBI_GetBlobConnect(t, &second);
    t->blobconnection = second;
  }
  s->cursorstate = cursor;
}

void close_blob_connections(DBI_TRANSACTION* s, DBI_TRANSACTION* d) {
  for (DBI_TRANSACTION* t : {s, d}) {
    if (t->blobconnection) DBI_Disconnect(t->blobconnection);
    t->blobconnection = nullptr;
  }
}

// The transfer state of a run: its limit, the caller's error control, the
// number masks and the destination's literal and placeholder answers.
DP_TRANSFER_STATE* run_state(DP_PIPE* pipe, DBI_TRANSACTION* s, DBI_TRANSACTION* d) {
  auto* st = (DP_TRANSFER_STATE*)alloc(pipe, sizeof(DP_TRANSFER_STATE));
  st->errorlimit = pipe->errorlimit;
  st->errorstyle = pipe->errorstyle;
  st->errorkind = pipe->errorkind;
  st->instance = pipe->instance;
  st->parent = pipe->parent;
  st->statusword0 = pipe->status->reserved0;
  st->pipe = pipe;
  st->context = pipe->context;
  char separator[8];
  GetProfileStringA("intl", "sDecimal", ".", separator, sizeof separator);
  st->separator = separator[0] == '.' ? 0 : (BYTE)separator[0];
  st->general = (BYTE*)alloc(pipe, SH_FORMAT_SIZE);
  st->exponent = (BYTE*)alloc(pipe, SH_FORMAT_SIZE);
  shformatCmplNumericMask(st->general, "[GENERAL]", SH_FORMAT_SIZE - 1);
  shformatCmplNumericMask(st->exponent, "0.0##############e+##0", SH_FORMAT_SIZE - 1);
  st->decimalliterals = (WORD)(run_ask(d, DBI_REQ_DECIMAL_LITERALS) != 0);
  st->numericliterals = (WORD)(run_ask(d, DBI_REQ_NUMERIC_LITERALS) != 0);
  clear_error(s);
  clear_error(d);
  const DWORD native = run_ask(d, DBI_REQ_NATIVE_TYPE_IDS);
  st->from253 = native != 0;
  st->placeholders = (int32_t)(native != 0 ? native : run_ask(d, DBI_REQ_PIPE_242));
  return st;
}

void run_state_free(DP_PIPE* pipe, DP_TRANSFER_STATE* st, DBI_TRANSACTION* d) {
  for (int i = 0; i < 4; ++i) pipe->desttable->texts[i] = dropped(pipe, pipe->desttable->texts[i]);
  for (BYTE* mask : {st->general, st->exponent, st->datetimemask, st->datemask, st->timemask}) drop(pipe, mask);
  DBI_ReleaseInputParms(d, &st->insertparams);
  DBI_ReleaseInputParms(d, &st->updateparams);
  drop(pipe, st);
}

}  // namespace dp

namespace {

// Whether a type-update destination has a column to SET besides its key.
bool has_non_key_columns(const DP_TABLE* sb, const DP_TABLE* db) {
  for (int i = 0; i < db->ncolumns && i < sb->ncolumns; ++i) {
    const DP_COLUMN& c = db->columns[i];
    if (c.type != 18 && !c.exclude && !c.key) return true;
  }
  return false;
}

// The source failed: the uncommitted rows go back and the source's code
// and message are the result.
void source_error(DP_PIPE* pipe, DBI_TRANSACTION* s, DBI_TRANSACTION* d, int controls, bool& pending) {
  if (controls) run_roll_back(d), pending = false;
  clear_error(d);
  fail_text(pipe, s->error == 0 ? 0 : s->dbcode != 0 ? s->dbcode : s->error, 'S', s->message[0] ? s->message : nullptr);
}

// Empties the destination table for type refresh; false when that failed
// (the transfer then ends without starting).
bool refresh(DP_PIPE* pipe, DBI_TRANSACTION* d, int controls, int32_t interval) {
  DP_DeleteAllRows(d, pipe->desttable, pipe->pool, pipe->sub);
  const bool failed = dbi::failed(d);
  if (failed) fail_db(pipe, d, 'D');
  if (controls && interval > 0) {
    if (failed) run_roll_back(d);
    else run_commit(d);
  }
  return !failed;
}

}  // namespace

DP_PIPE* KVAPI DP_RTCreatePipe(struct obThis* context, DP_NOTIFY callback) {
  KVSTG_POOL* pool = fd_session_pool(context);
  if (!pool) return nullptr;
  auto* pipe = (DP_PIPE*)kvstg_alc(pool, sizeof(DP_PIPE), nullptr);
  if (!pipe) return nullptr;
  memset(pipe, 0, sizeof *pipe);
  pipe->pool = pool;
  pipe->context = context;
  pipe->sub = kvstg_new_pool(pool);
  pipe->status = (DP_STATUS*)alloc(pipe, sizeof(DP_STATUS));
  pipe->status->notify = callback;
  return pipe;
}

void KVAPI DP_TransferData(DP_PIPE* pipe, DP_NOTIFY callback, int controls) {
  (void)callback;  // the status record's callback is the one notified
  DBI_TRANSACTION* s = pipe->source;
  DBI_TRANSACTION* d = pipe->dest;
  DP_TABLE* sb = pipe->sourcetable;
  DP_TABLE* db = pipe->desttable;
  DP_STATUS* status = pipe->status;
  DP_TRANSFER_STATE* st = run_state(pipe, s, d);
  pipe->transfer = st;
  const int32_t interval = pipe->commit > 0 ? pipe->commit : 0;
  if (pipe->kind == DP_KIND_UPDATE) {
    st->hasnonkey = has_non_key_columns(sb, db);
    if (!st->hasnonkey) st->placeholders = 0;
  }
  DP_PrepareSQLNames(pipe, d, db);
  status->rowsread = status->rowswritten = status->rowsinerror = 0;
  status->zero64 = status->repair = 0;
  bool pending = controls != 0;
  const bool started = pipe->kind != DP_KIND_REFRESH || refresh(pipe, d, controls, interval);
  // A refresh that failed has rolled its delete back where it could.
  if (!started) pending = false;
  if (started) {
    pipe->running = 1;
    if (pipe->blobs) {
      open_blob_connections(s, d);
      st->blobs = 1;
    }
    run_notify(pipe, DP_NOTIFY_START, 1);
    st->prepareinsert = st->prepareupdate = 1;
  }
  DWORD last_commit = 0;
  while (started && s->error == 0 && d->error == 0 && pipe->running) {
    const int32_t rows = DP_FetchBlock(pipe, s, sb, sb->bindrows);
    status->rowsread += (DWORD)rows;
    run_notify(pipe, DP_NOTIFY_METER, 50);
    run_pump(pipe);
    if (status->rowsinerror != 0 && status->grid && !IsWindow((HWND)(uintptr_t)status->gridwindow)) {
      pipe->result = -11;
      pipe->running = 0;
    }
    if (!((s->error == 0 || s->error == DBI_ERROR_NO_MORE_ROWS) && rows > 0 && pipe->running)) {
      if (s->error == DBI_ERROR_NO_MORE_ROWS) {
        if (controls) run_commit(d);
        pending = false;
      } else if (!(pipe->result == -11 && s->error == 0)) {
        source_error(pipe, s, d, controls, pending);
      }
      break;
    }
    const DWORD before = status->rowsinerror;
    status->rowswritten += (DWORD)DP_WriteRows(s, d, pipe->kind, sb, db, pipe->pool, pipe->sub, rows, st);
    if (before == 0 && st->errorcount != 0 && st->grid) {
      status->rowsinerror = (DWORD)st->errorcount;
      status->grid = st->grid;
      status->gridwindow = ((DP_ERROR_GRID*)st->grid)->window;
      run_notify(pipe, DP_NOTIFY_GRID, 3);
    }
    status->rowsinerror = (DWORD)st->errorcount;
    run_notify(pipe, DP_NOTIFY_METER, 51);
    run_pump(pipe);
    if (d->error != 0) {
      if (pipe->errorlimit <= st->errorcount) fail(pipe, -10, 'P', kMsgErrorLimit);
      else fail_db(pipe, d, 'D');
      if (controls) run_roll_back(d);
      pending = false;
      break;
    }
    // A blob the source failed to read stops the transfer as a source
    // failure.
    if (s->error != 0 && s->error != DBI_ERROR_NO_MORE_ROWS) {
      source_error(pipe, s, d, controls, pending);
      break;
    }
    if (controls && interval > 0 && status->rowswritten / (DWORD)interval > last_commit) {
      last_commit = status->rowswritten / (DWORD)interval;
      run_commit(d);
      st->prepareinsert = st->prepareupdate = 1;
    }
    if (s->error == DBI_ERROR_NO_MORE_ROWS) {
      if (controls) run_commit(d);
      pending = false;
      break;
    }
  }
  DWORD sub = 2;
  if (!pipe->running) {
    sub = 52;
    if (controls && pending) run_roll_back(d);
  }
  run_notify(pipe, DP_NOTIFY_END, sub);
  pipe->running = 0;
  run_state_free(pipe, st, d);
  pipe->transfer = nullptr;
  DBI_Cancel(s);
  s->cursorstate = 0;
  if (pipe->blobs) close_blob_connections(s, d);
}

int32_t KVAPI DP_RTRunPipe(DP_PIPE* pipe, const char* syntax) {
  DP_STATUS* status = pipe->status;
  pipe->result = 0;
  pipe->phase = 0;
  status->instance = pipe->instance;
  status->parent = pipe->parent;
  if (pipe->running) return -15;
  DBI_TRANSACTION* s = pipe->source;
  DBI_TRANSACTION* d = pipe->dest;
  bool ok = false;
  if (!s || !d) {
    pipe->result = -5;
  } else if (d->dialogoption == 1) {
    pipe->result = -18;
  } else {
    s->busy = d->busy = 1;
    free_definition(pipe);
    DP_TextToBlocks(pipe, syntax ? syntax : "", syntax && strlen(syntax) > kHugeSyntax);
    ok = pipe->result == 0;
  }
  if (ok) {
    if (!d->typelist) d->typelist = (void*)(uintptr_t)run_ask(d, DBI_REQ_TYPE_LIST);
    PDP_Adjusttypes(pipe, (SH_LIST*)d->typelist, pipe->desttable, 0);
    PDP_Adjustnames(pipe, d, pipe->desttable);
    if (pipe->blobs) {
      PDP_AdjustBlobtypes(pipe, (SH_LIST*)d->typelist, pipe->blobs, 0, 0);
      PDP_AdjustBlobnames(pipe, d, pipe->blobs, 0);
      if (!s->typelist) s->typelist = (void*)(uintptr_t)run_ask(s, DBI_REQ_TYPE_LIST);
      PDP_Adjusttypes(pipe, (SH_LIST*)s->typelist, pipe->sourcetable, 1);
      PDP_Adjustnames(pipe, s, pipe->sourcetable);
      PDP_AdjustBlobtypes(pipe, (SH_LIST*)s->typelist, pipe->blobs, 1, 1);
      PDP_AdjustBlobnames(pipe, s, pipe->blobs, 1);
    }
    const int exists = DP_TableStatus(pipe, d, pipe->desttable);
    if (exists && pipe->kind == DP_KIND_CREATE) pipe->result = -3, pipe->phase = 'P';
    else if (!exists && pipe->kind != DP_KIND_CREATE && pipe->kind != DP_KIND_REPLACE) pipe->result = -4, pipe->phase = 'P';
    ok = pipe->result == 0;
    // The pipeline commits itself unless the destination commits every
    // statement and the driver says that is to stay so.
    int controls = !(pipe->destautocommit && pipe->commit == 1) || run_ask(d, DBI_REQ_PIPE_240) == 0;
    if (ok && (pipe->kind == DP_KIND_CREATE || pipe->kind == DP_KIND_REPLACE)) {
      DP_TABLE* sb = pipe->sourcetable;
      pipe->result = DP_CreateTable(pipe, d, s, sb->statement, sb->args, kCreateOption, controls, exists);
      ok = pipe->result == 0;
    } else if (ok && pipe->kind == DP_KIND_UPDATE && pipe->desttable->nkeys == 0) {
      pipe->result = -13, pipe->phase = 'P';
      ok = false;
    }
    if (ok) {
      DP_TABLE* sb = pipe->sourcetable;
      ok = DP_ExecuteSelect(pipe, pipe->instance, sb->statement, sb->args, pipe->argvalues, sb, s) == 0;
      if (ok) clear_error(s);
      if (ok && pipe->blobs) ok = DP_SetBlobs(pipe) == 0;
      if (!ok) DBI_Cancel(s);
    }
    if (ok) DP_TransferData(pipe, status->notify, controls && pipe->commit != -1);
  }
  status->result = pipe->result;
  if (pipe->result != 0 && (pipe->phase == 'S' || pipe->phase == 'D')) {
    status->dbcode = pipe->result;
    status->dbtext = pipe->errortext;
    status->result = pipe->phase == 'S' ? -16 : -17;
    run_notify(pipe, DP_NOTIFY_DBERROR, status->subcode);
    status->dbcode = 0;
  }
  pipe->errortext = dropped(pipe, pipe->errortext);
  status->dbtext = nullptr;
  if (s) DP_DestroyColumnList(pipe, s);
  DP_DestroyBindBuffer(pipe, pipe->sourcetable);
  DP_DestroyBindBuffer(pipe, pipe->desttable);
  if (s && d) release_blocks(pipe);
  return status->result;
}

int32_t KVAPI DP_RTCancelPipe(DP_PIPE* pipe) {
  pipe->running = 0;
  return 0;
}

int32_t KVAPI DP_RTClosePipe(DP_PIPE* pipe) {
  if (pipe->running) {
    pipe->status->result = -14;
    return -14;
  }
  run_notify(pipe, DP_NOTIFY_CLOSE, pipe->status->subcode);
  pipe->source = pipe->dest = nullptr;
  DP_DestroyDPinfo(pipe);
  kvstg_free_pool(pipe->pool, pipe->sub);
  pipe->sub = nullptr;
  pipe->status = nullptr;
  return 0;
}
