// The pipeline's error grid: a Rowscriber control in the error control's
// place that holds each row the destination rejected, with the database's
// message, until it is corrected and repaired or the grid is closed.
#include <string.h>

#include <windows.h>

#include "foundation/api/rtentry.h"
#include "kvrzmsgs.h"
#include "pipegrid.h"
#include "pipeint.h"
#include "shell/api/fnrzbind.h"

namespace dp {

namespace {

constexpr unsigned kMsgHeading = 202;
constexpr int kShow = 1;

// The slot of a row in a column's bind buffer: its null indicator, then
// the value (a pointer to it for a long-text column).
const void* slot_value(const DP_COLUMN& c, int32_t row) {
  if (!c.bindbuffer) return nullptr;
  const BYTE* slot = (const BYTE*)c.bindbuffer + (size_t)row * (size_t)c.itemsize;
  if (*(const int32_t*)slot < 0) return nullptr;
  if (c.ownpointers) return *(const void* const*)(slot + 4);
  return slot + 4;
}

}  // namespace

void* engine_entry(void* context, int32_t index, const char* name) {
  FN_RZBindEngine();
  HMODULE engine = GetModuleHandleA(FN_RZ_LIBRARY);
  if (!engine) return nullptr;
  // Without a session nothing can be raised: the entry is looked up alone.
  return context ? FN_RZEntry((obThis*)context, index) : (void*)GetProcAddress(engine, name);
}

}  // namespace dp

using namespace dp;

int KVAPI DP_rzCreate(DP_ERROR_GRID* g, int show) {
  auto create = DP_RZ(g->context, rzCreateWindow);
  if (!create) return 0;
  HWND window = create("kvrz70", "", g->style, g->x, g->y, g->width, g->height, (HWND)(uintptr_t)g->parent,
                       (HMENU)(uintptr_t)g->id, (HINSTANCE)(uintptr_t)g->module, (RZ_INSTANCE*)g->instance);
  g->window = (DWORD)(uintptr_t)window;
  if (show == kShow && window) ShowWindow(window, SW_SHOW);
  return 0;
}

BOOL KVAPI DP_rzDestroy(HWND window) { return DestroyWindow(window); }

void KVAPI DP_rzCloseError(DP_PIPE* pipe) {
  DP_STATUS* status = pipe->status;
  if (!status || !status->grid) return;
  auto* g = (DP_ERROR_GRID*)status->grid;
  // The window takes its compiled instance down with it.
  if (g->window && IsWindow((HWND)(uintptr_t)g->window)) DP_rzDestroy((HWND)(uintptr_t)g->window);
  else if (g->instance)
    if (auto release = DP_RZ(pipe->context, rzFree)) release((RZ_INSTANCE*)g->instance);
  drop(pipe, g);
  status->grid = nullptr;
  pipe->errorrows = 0;
}

int KVAPI DP_CreateErrorGrid(DP_TRANSFER_STATE* s, DP_TABLE* db) {
  DP_PIPE* pipe = s->pipe;
  auto from_desc = DP_RZ(s->context, rzSyntaxFromDesc);
  auto compile = DP_RZ(s->context, rzCompile);
  auto free_syntax = DP_RZ(s->context, rzSyntaxFree);
  auto modify = DP_RZ(s->context, rzModify);
  auto release = DP_RZ(s->context, rzFree);
  if (!from_desc || !compile || !free_syntax || !modify || !release) return 0;
  auto* g = (DP_ERROR_GRID*)alloc(pipe, sizeof(DP_ERROR_GRID));
  g->statusword = s->statusword0;
  g->context = s->context;
  g->pool = pipe->pool;
  g->sub = pipe->sub;
  g->module = s->instance;
  g->parent = pipe->status && pipe->status->parent ? pipe->status->parent : s->parent;
  g->style = s->errorstyle | DP_GRID_STYLE;
  g->id = s->errorkind == 1 ? DP_GRID_ID : 0;

  char heading[256] = "";
  LoadStringA(rt_lib_instance(), kMsgHeading, heading, (int)sizeof heading);
  BYTE* desc = grid_columns(pipe->pool, pipe->sub, db, heading);
  char errors[256] = "";
  char* syntax = desc ? from_desc(pipe->pool, pipe->sub, (const RZ_COLDESC*)desc, nullptr, nullptr,
                                  grid_style().c_str(), errors)
                      : nullptr;
  drop(pipe, desc);
  if (syntax) {
    g->instance = compile(syntax, nullptr, nullptr, 0);
    free_syntax(pipe->pool, syntax);
  }
  if (g->instance) DP_rzCreate(g, s->errorkind == 1 ? kShow : 0);
  if (!g->window) {
    if (g->instance) release((RZ_INSTANCE*)g->instance);
    drop(pipe, g);
    return 0;
  }
  s->grid = g;
  HWND window = (HWND)(uintptr_t)g->window;
  for (const std::string& command : grid_modify_commands(db->ncolumns)) modify(window, command.c_str());
  return 1;
}

void KVAPI DP_AddErrorRow(DP_TABLE* sb, DP_TABLE* db, DBI_TRANSACTION* d, DP_TRANSFER_STATE* s, KVSTG_POOL* pool,
                          KVSTG_SUBPOOL* sub, int32_t row) {
  (void)pool, (void)sub;
  // Without the engine's grid a failed row is only counted, as the run
  // counts every failed row against its error limit.
  if (!s->grid && !DP_CreateErrorGrid(s, db)) return;
  auto set_string = DP_RZ(s->context, rzSetItemString);
  auto set_status = DP_RZ(s->context, rzSetItemStatus);
  auto send = DP_RZ(s->context, rzSendMessage);
  if (!set_string || !set_status || !send) return;
  HWND window = (HWND)(uintptr_t)((DP_ERROR_GRID*)s->grid)->window;
  SendMessageA(window, WM_SETREDRAW, 0, 0);
  const int32_t at = (int32_t)send(window, RZ_PM_INSERTROW, 0, 0);
  std::string message = d ? d->message : "";
  flatten_message(&message[0]);
  set_string(window, at, 1, message.c_str());
  if (row >= 0 && row < (int32_t)sizeof s->rowflags) s->rowflags[row] = 1;
  for (int j = 0; j < db->ncolumns; ++j) {
    const DP_COLUMN& dc = db->columns[j];
    const bool sourced = sb && j < sb->ncolumns;
    const void* value = sourced ? slot_value(sb->columns[j], row) : nullptr;
    if (!value) value = dc.defaultbind;
    const int32_t bindtype = sourced ? +sb->columns[j].bindtype : +dc.bindtype;
    const std::string text = grid_value(s, bindtype, value);
    set_string(window, at, (int16_t)(j + 2), text.c_str());
  }
  set_status(window, at, 0, 0, 0);
  SendMessageA(window, WM_SETREDRAW, 1, 0);
  InvalidateRect(window, nullptr, FALSE);
}
