// The frame of the graph script functions: the object, the graph of the
// call, the arguments and the repaint.
#include "fngr_local.h"

#include "graph/api/bgrdataexports.h"
#include "kvgrcontrol.h"
#include "kvrzentries.h"
#include "kvrzmsgs.h"
#include "kvscriptrefs.h"
#include "windows.h"

namespace {

// The object comes from the expression the script is evaluating, and a NULL object becomes
// nullptr, which the later steps test before they ask for a graph or window. No argument is
// fetched and no graph is looked up here.
FngrCall begin(obThis* ctx, uint32_t argc) {
  FngrCall call;
  call.ctx = ctx;
  call.argc = argc;
  OT_DATA_NODE item{};
  int32_t object_null = 0;
  ot_get_curr_obinst_expr(ctx, &item, &object_null);
  call.object = object_null ? nullptr : reinterpret_cast<OB_OBJECT*>(static_cast<uintptr_t>(item.value));
  return call;
}

BgrGraph* own_graph(const FngrCall& call) {
  return call.object ? reinterpret_cast<BgrGraph*>(static_cast<uintptr_t>(GR_GetPGraph(call.ctx, call.object)))
                     : nullptr;
}

}  // namespace

FngrCall fngrBegin(obThis* ctx, uint32_t argc) { return begin(ctx, argc); }

void fngrOwnGraph(FngrCall& call) { call.graph = own_graph(call); }

// For any object but a Rowscriber the graph is the object's own and argc stays as given. For a
// Rowscriber the leading name is taken off the count, so 5 arguments become 4 and callers can
// compare argc with the same limits in both cases.
FngrCall fngrFindGraph(obThis* ctx, uint32_t argc) {
  FngrCall call = begin(ctx, argc);
  if (!call.object || !GR_IsRowscriber(ctx, call.object)) {
    call.graph = own_graph(call);
    return call;
  }
  // The graph object's name comes first and is not counted by the function.
  call.argc = argc > 0 ? argc - 1 : 0;
  const char* name = call.text();
  // Without a name there is nothing to look up, so the call is marked null and returns before any
  // message is sent.
  if (call.null || !name) {
    call.null = true;
    return call;
  }
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(GR_GetHandle(ctx, call.object)));
  if (window)
    call.graph = reinterpret_cast<BgrGraph*>(rzSendMessage(window, RZ_PM_GRAPHOBJECT, 0, reinterpret_cast<LPARAM>(name)));
  return call;
}

OT_DATA_NODE FngrCall::value() {
  // Each call moves on to the next argument, so callers must fetch in the script's order.
  const OT_DATA_NODE* item = ot_get_next_evaled_arg(ctx);
  // A missing argument and a NULL one are treated alike, and null stays set for the rest of the
  // call because later good values do not clear it.
  if (!item || (item->flags & OT_FLAG_NULL)) {
    null = true;
    return OT_DATA_NODE{0, OT_FLAG_NULL, OT_VOID};
  }
  return *item;
}

OT_REFPAK* FngrCall::reference(bool* flagged_null) {
  bool none = false;
  OT_REFPAK* packet = rzScriptRefArg(ctx, &none);
  if (flagged_null) *flagged_null = none;
  return packet;
}

void FngrCall::repaint() const {
  const HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(GR_GetHandle(ctx, object)));
  if (!window) return;
  // FALSE leaves the background unerased, and UpdateWindow then paints at once instead of waiting
  // for the message loop.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// Series numbers count from 1, so 0 stands for no graph, no name or no such series.
int32_t fngrSeriesByName(FngrCall& call, const char* name) {
  if (!call.work() || !name) return 0;
  const int32_t series = BGR_GetSeriesByName(call.graph, name);
  return series >= 1 ? series : 0;
}
