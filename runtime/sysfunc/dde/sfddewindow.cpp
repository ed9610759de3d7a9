// The window-method forms of the DDE functions: the window called on is
// the current window for the length of the call, which then acts as the
// global function with the same arguments.
#include "shell/api/fnactive.h"
#include "core/api/otarglist.h"
#include "sysfunc/frame/sfhandlers.h"

namespace {

using Handler = int32_t(OBAPI*)(obThis*, uint32_t);

int32_t as_window(obThis* ctx, uint32_t argc, Handler global) {
  OT_DATA_NODE self{};
  int32_t null = 0;
  ot_get_curr_obinst_expr(ctx, &self, &null);
  FN_RTCONTEXT* rt = fn_rt_context(ctx);
  const FN_CTLDATA* rec = null ? nullptr : FN_CtlFromObj(ctx, (struct OB_OBJECT*)(uintptr_t)self.value);
  if (!rt) return global(ctx, argc);
  const HWND before = rt->event_window;
  if (rec) rt->event_window = rec->window;
  const int32_t answer = global(ctx, argc);
  rt->event_window = before;
  return answer;
}

}  // namespace

#define SF_WINDOW_FORM(name) \
  SF_HANDLER(fnw##name) { return as_window(ctx, argc, fn##name); }

SF_WINDOW_FORM(OpenChannel)
SF_WINDOW_FORM(CloseChannel)
SF_WINDOW_FORM(ExecRemote)
SF_WINDOW_FORM(GetRemote)
SF_WINDOW_FORM(SetRemote)
SF_WINDOW_FORM(StartHotLink)
SF_WINDOW_FORM(StopHotLink)
SF_WINDOW_FORM(StartServerDDE)
SF_WINDOW_FORM(StopServerDDE)
SF_WINDOW_FORM(GetDataDDE)
SF_WINDOW_FORM(GetDataDDEOrigin)
SF_WINDOW_FORM(GetCommandDDE)
SF_WINDOW_FORM(GetCommandDDEOrigin)
SF_WINDOW_FORM(SetDataDDE)
SF_WINDOW_FORM(RespondRemote)
