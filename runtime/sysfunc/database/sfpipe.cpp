// The pipeline object's native half: the pipe of the database interface
// that the object's create event keeps in its anchor and its destroy event
// closes, starting, repairing and cancelling a run, and the notices of a
// run turned into the object's counters and events.
#include <stdio.h>
#include <string.h>

#include "kvdbipipe.h"
#include "kvscriptrefs.h"
#include "kvstg.h"
#include "kvsysclass.h"
#include "kvsysevents.h"
#include "kvsysslots.h"
#include "lmi.h"
#include "lmlib.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obliblist.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/otvalue.h"
#include "core/api/rtsql.h"
#include "shell/api/fnactive.h"
#include "shell/api/fnpipewnd.h"
#include "shell/api/fnretrieveargs.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "sysfunc/api/sfpipe.h"
#include "sysfunc/frame/sfframe.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

constexpr uint32_t kAnchor = KV_SYSFIELD_PIPELINE_ANCHOR, kSyntax = KV_SYSFIELD_PIPELINE_SYNTAX,
                   kDataObject = KV_SYSFIELD_PIPELINE_DATAOBJECT, kRowsRead = KV_SYSFIELD_PIPELINE_ROWSREAD,
                   kRowsWritten = KV_SYSFIELD_PIPELINE_ROWSWRITTEN, kRowsInError = KV_SYSFIELD_PIPELINE_ROWSINERROR;
// The notice kinds of a pipe.
enum : DWORD { kMeter = 0, kStart = 1, kEnd = 2, kErrorWindow = 3, kClose = 4, kDatabaseError = 5 };
// The error code of a notice of kind 5 that concerns the source.
constexpr int32_t kSourceError = -16;
// Arguments before the retrieval arguments of start.
constexpr uint32_t kStartObjects = 3;
// The longest data object name looked up: with ".srp", 47 characters.
constexpr size_t kMostNameLength = 43;
constexpr uint32_t kChildStyle = 0x40000000u;
// Error-target kinds of a run.
constexpr DWORD kErrorControl = 1, kErrorDataStore = 2;

OB_OBJECT* current_object(obThis* ctx, bool* null) {
  OT_DATA_NODE self{};
  int32_t n = 0;
  ot_get_curr_obinst_expr(ctx, &self, &n);
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(self.value));
  *null = n != 0 || !object;
  return object;
}

OB_OBJECT* object_arg(obThis* ctx, bool* null) {
  uint32_t word = 0;
  int32_t n = 0;
  ot_get_obinstarg(ctx, &word, &n);
  auto* object = reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(word));
  if (n || !object) *null = true;
  return object;
}

DP_PIPE* pipe_of(obThis* ctx, OB_OBJECT* pipeline) {
  return reinterpret_cast<DP_PIPE*>(static_cast<uintptr_t>(ob_get_ulong_field(ctx, pipeline, kAnchor)));
}

bool application_running(obThis* ctx) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  return rt && rt->active;
}

const char* text_field(obThis* ctx, OB_OBJECT* object, uint32_t index) {
  OT_DATA_NODE item{};
  ob_get_field(ctx, object, index, &item);
  const char* text = (item.flags & OT_FLAG_NULL) ? nullptr : static_cast<const char*>(ot_get_valptr(ctx, &item));
  return text ? text : "";
}

// The text block of "lvalue_subpool" becomes the field's value.
void hand_text_field(obThis* ctx, OB_OBJECT* object, uint32_t index, char* text) {
  OT_DATA_NODE item{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text)), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(ctx, object, index, &item);
}

char* value_text(obThis* ctx, const char* text, size_t n) {
  auto* copy = static_cast<char*>(kvstg_alc(ctx->pool, static_cast<DWORD>(n + 1), ctx->lvalue_subpool));
  if (!copy) return nullptr;
  memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

// The connection block of a transaction object, or null when it has none.
DBI_TRANSACTION* connection_of(obThis* ctx, OB_OBJECT* trans) {
  auto* connection = static_cast<RTDB_CONNECTION*>(rtdb_transaction_resolve(ctx, trans, 1));
  return connection ? connection->block : nullptr;
}

WORD autocommit_of(obThis* ctx, OB_OBJECT* trans) {
  return static_cast<WORD>(ob_get_int_field(ctx, trans, RT_TRANS_AUTOCOMMIT) & 0xFFFF);
}

// The retrieval arguments after the first three: the block, the entries
// it holds and whether an array's elements were of mixed kinds.
struct StartArgs {
  RZ_RETRIEVE_ARGS* block = nullptr;
  uint16_t entries = 0;
  bool mismatch = false;
};

StartArgs convert_args(obThis* ctx, uint32_t count) {
  StartArgs a;
  if (!count) return a;
  // More than the 16-bit count holds cannot be passed on.
  if (count > 0xFFFE || !(a.block = FN_RetrieveArgsAlloc(ctx, static_cast<uint16_t>(count)))) {
    a.mismatch = count > 0xFFFE;
    return a;
  }
  for (uint16_t i = 0; i < count; ++i) {
    OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
    if (!item) break;
    if (item->flags & OT_FLAG_ARRAY) {
      int32_t mixed = 0;
      FN_RetrieveArgArray(ctx, a.block, i, item, &mixed);
      if (mixed) {
        a.mismatch = true;
        break;
      }
    } else {
      FN_RetrieveArgValue(ctx, a.block, i, item);
    }
    a.entries = static_cast<uint16_t>(i + 1);
  }
  return a;
}

// The run's settings in the pipe and the objects of the run in its
// notification record.
void set_up_run(obThis* ctx, DP_PIPE* pipe, OB_OBJECT* pipeline, OB_OBJECT* source, OB_OBJECT* destination,
                OB_OBJECT* error, DBI_TRANSACTION* from, DBI_TRANSACTION* to, const FN_CTLDATA* control,
                RZ_RETRIEVE_ARGS* args) {
  const FN_RTCONTEXT* rt = fn_rt_context(ctx);
  pipe->source = from;
  pipe->dest = to;
  pipe->argvalues = reinterpret_cast<decltype(pipe->argvalues)>(args);
  pipe->instance = static_cast<DWORD>(reinterpret_cast<uintptr_t>(rt ? rt->library_instance : nullptr));
  pipe->parent = static_cast<DWORD>(reinterpret_cast<uintptr_t>(control->owner_window));
  pipe->sourceautocommit = autocommit_of(ctx, source);
  pipe->destautocommit = autocommit_of(ctx, destination);
  DWORD style = static_cast<DWORD>(GetWindowLongA(control->window, GWL_STYLE));
  pipe->errorkind = kErrorControl;
  if (control->class_id == KV_SYSCLASS_DATASTORE) {
    // A data store's window is no child; the grid made from its style
    // stands in its place as one.
    style &= ~kChildStyle;
    pipe->errorkind = kErrorDataStore;
  }
  pipe->errorstyle = style;
  if (auto* note = reinterpret_cast<FN_PIPENOTE*>(static_cast<uintptr_t>(pipe->data))) {
    note->pipeline = pipeline;
    note->error = error;
    note->source = source;
    note->destination = destination;
  }
}

// A database error of a run into its transaction object: sqlcode -1, the
// database's code and text.
void report_database_error(const FN_PIPENOTE* note, const DP_STATUS* status) {
  obThis* ctx = note->context;
  OB_OBJECT* trans = status->result == kSourceError ? note->source : note->destination;
  if (!trans) return;
  ob_set_long_field(ctx, trans, RT_TRANS_SQLCODE, -1);
  ob_set_long_field(ctx, trans, RT_TRANS_SQLDBCODE, status->dbcode);
  const char* text = status->dbtext ? status->dbtext : "";
  if (char* copy = value_text(ctx, text, strlen(text))) hand_text_field(ctx, trans, RT_TRANS_SQLERRTEXT, copy);
}

}  // namespace

void KVAPI FN_PipelineNotify(DP_STATUS* status, DWORD data) {
  auto* note = reinterpret_cast<FN_PIPENOTE*>(static_cast<uintptr_t>(data));
  if (!status || !note) return;
  obThis* ctx = note->context;
  OB_OBJECT* pipeline = note->pipeline;
  switch (status->kind) {
    case kMeter:
      if (!pipeline) return;
      ob_set_long_field(ctx, pipeline, kRowsRead, static_cast<int32_t>(status->rowsread));
      ob_set_long_field(ctx, pipeline, kRowsWritten, static_cast<int32_t>(status->rowswritten));
      ob_set_long_field(ctx, pipeline, kRowsInError, static_cast<int32_t>(status->rowsinerror));
      FN_EvtFireToken(ctx, pipeline, 0, 0, KV_SYSEVT_PIPEMETER);
      return;
    case kStart:
      if (pipeline) FN_EvtFireToken(ctx, pipeline, 0, 0, KV_SYSEVT_PIPESTART);
      return;
    case kEnd:
      if (pipeline) FN_EvtFireToken(ctx, pipeline, 0, 0, KV_SYSEVT_PIPEEND);
      return;
    case kErrorWindow:
      if (note->error)
        FN_PipelineErrorWindow(ctx, note->error, reinterpret_cast<HWND>(static_cast<uintptr_t>(status->gridwindow)));
      return;
    case kClose: kvstg_fee(ctx->pool, note); return;
    case kDatabaseError: report_database_error(note, status); return;
    default: return;
  }
}

void OBAPI fnpipeLoadSyntax(obThis* C, OB_OBJECT* pipeline) {
  const char* object_name = text_field(C, pipeline, kDataObject);
  const size_t n = strlen(object_name);
  if (!n || n > kMostNameLength) return;
  char entry[kMostNameLength + 5];
  snprintf(entry, sizeof entry, "%s.srp", object_name);
  int count = 0;
  char** list = ob_get_liblist(C, &count);
  LMI_LIBRARY* found = nullptr;
  for (int i = 0; i < count && !found; ++i) {
    LMI_LIBRARY* lib = LMI_OpenRuntimeLibrary(C, C->pool, list[i]);
    if (!lib) continue;
    if (LMI_OpenEntry(lib, entry, LM_ENTRY_READ, nullptr) == 0)
      found = lib;
    else
      LMI_CloseLibrary(lib);
  }
  if (list) kvstg_fee(C->pool, list);
  if (!found) return;
  LMI_ENTRY_INFO info{};
  if (LMI_EntryInformation(found, entry, &info) == 0) {
    auto* text = static_cast<char*>(kvstg_alc(C->pool, info.length + 1, C->lvalue_subpool));
    if (text) {
      const int got = info.length ? LMI_ReadEntry(found, text, info.length) : 0;
      if (got >= 0 && static_cast<DWORD>(got) == info.length) {
        text[info.length] = 0;
        hand_text_field(C, pipeline, kSyntax, text);
      } else {
        kvstg_fee(C->pool, text);
      }
    }
  }
  LMI_CloseEntry(found);
  LMI_CloseLibrary(found);
}

// pipecreate: a new pipe with its notification record while the
// application runs; 0 otherwise or when none can be made.
SF_HANDLER(fnpipeCreate) {
  (void)argc;
  DP_PIPE* pipe = application_running(ctx) ? DP_RTCreatePipe(ctx, FN_PipelineNotify) : nullptr;
  if (pipe) {
    auto* note = static_cast<FN_PIPENOTE*>(kvstg_alc(ctx->pool, sizeof(FN_PIPENOTE), nullptr));
    if (note) {
      memset(note, 0, sizeof *note);
      note->context = ctx;
    }
    pipe->data = static_cast<DWORD>(reinterpret_cast<uintptr_t>(note));
  }
  sf::return_long(ctx, static_cast<int32_t>(reinterpret_cast<uintptr_t>(pipe)));
  return 1;
}

// pipedestroy: 1 when the pipe closed, the engine's code when it refused
// (-14 while it runs), -1 without a pipe or a running application.
SF_HANDLER(fnpipeDestroy) {
  (void)argc;
  bool null = false;
  OB_OBJECT* pipeline = current_object(ctx, &null);
  DP_PIPE* pipe = !null && application_running(ctx) ? pipe_of(ctx, pipeline) : nullptr;
  int32_t result = -1;
  if (pipe) {
    result = DP_RTClosePipe(pipe);
    // A closed pipe is not used again: the object no longer holds it.
    if (result == 0) {
      ob_set_ulong_field(ctx, pipeline, kAnchor, 0);
      result = 1;
    }
  }
  sf::return_int(ctx, static_cast<int16_t>(result));
  return 1;
}

// cancel: the run in progress stops after its current block; 1, or -1
// without a pipe.
SF_HANDLER(fnCancel) {
  (void)argc;
  bool null = false;
  OB_OBJECT* pipeline = current_object(ctx, &null);
  DP_PIPE* pipe = null ? nullptr : pipe_of(ctx, pipeline);
  if (pipe) DP_RTCancelPipe(pipe);
  sf::return_int(ctx, pipe ? 1 : -1);
  return 1;
}

// repair(transaction): the corrected rows of the error grid written to the
// destination; 1, the engine's code, or -1 without a pipe or connection.
SF_HANDLER(fnRepair) {
  (void)argc;
  bool null = false;
  OB_OBJECT* pipeline = current_object(ctx, &null);
  OB_OBJECT* trans = object_arg(ctx, &null);
  int32_t result = -1;
  if (!null) {
    DBI_TRANSACTION* block = connection_of(ctx, trans);
    DP_PIPE* pipe = block ? pipe_of(ctx, pipeline) : nullptr;
    if (pipe) {
      result = DP_RTRepairPipe(pipe, block, autocommit_of(ctx, trans));
      if (result == 0) result = 1;
    }
  }
  sf::return_int(ctx, static_cast<int16_t>(result), null);
  return 1;
}

// start(source, destination, error object {, retrieval argument ...}): the
// run; 1, the engine's code, -6 for an array of mixed kinds, -1 when it
// cannot run.
SF_HANDLER(fnStart) {
  bool null = false;
  OB_OBJECT* pipeline = current_object(ctx, &null);
  OB_OBJECT* objects[kStartObjects] = {};
  for (uint32_t i = 0; i < kStartObjects && i < argc; ++i) objects[i] = object_arg(ctx, &null);
  if (argc < kStartObjects) null = true;
  OB_OBJECT* source = objects[0];
  OB_OBJECT* destination = objects[1];
  OB_OBJECT* error = objects[2];
  StartArgs args = convert_args(ctx, argc > kStartObjects ? argc - kStartObjects : 0);
  int32_t result = -1;
  if (!null) {
    DBI_TRANSACTION* from = connection_of(ctx, source);
    DBI_TRANSACTION* to = connection_of(ctx, destination);
    const FN_CTLDATA* control = FN_CtlFromObj(ctx, error);
    DP_PIPE* pipe = pipe_of(ctx, pipeline);
    const char* syntax = text_field(ctx, pipeline, kSyntax);
    if (from && to && control && control->window && pipe && *syntax) {
      set_up_run(ctx, pipe, pipeline, source, destination, error, from, to, control, args.block);
      if (!args.mismatch) {
        // The definition is the pipe's copy: a script event of the run may
        // assign the object's syntax.
        char* text = value_text(ctx, syntax, strlen(syntax));
        result = text ? DP_RTRunPipe(pipe, text) : -1;
        if (result == 0) result = 1;
        if (text) kvstg_fee(ctx->pool, text);
      }
      pipe->argvalues = nullptr;
    }
  }
  FN_RetrieveArgsFree(ctx, args.block, args.entries);
  if (args.mismatch) result = -6;
  sf::return_int(ctx, static_cast<int16_t>(result), null);
  return 1;
}
