// The window system's part of the library entry.
#include <windows.h>

#include "shell/api/fnactive.h"
#include "shell/attributes/fnattr.h"
#include "shell/dragdrop/fndrag.h"
#include "shell/api/fnrtstate.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/libhooks.h"
#include "sysfunc/api/prphooks.h"
#include "core/api/rthooks.h"
#include "shell/objcontrols/shellstate.h"
#include "shell/hosting/fnhost.h"
#include "ole/api/kvroiapp.h"

namespace {
HINSTANCE g_module = nullptr;
int g_windows4 = 0;
int32_t OBAPI is_object_window(obThis* ctx, HWND window) { return FN_ActiveFindWnd(ctx, window) != nullptr; }

LRESULT OBAPI send_to_engine(obThis* ctx, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_RZT_rzSendMessage send = FN_RZ(ctx, rzSendMessage);
  return send ? send(window, message, wparam, lparam) : 0;
}

const PRP_WINDOW_HOOKS kPrintWindow = {is_object_window, FN_RtBroadcastClass, FN_RZGetHandle, send_to_engine};

// The automation runtimes the OLE module keeps, one per binary type: a
// runtime of the default application in the module's pool.
obThis* KVAPI make_ole_runtime(KVSTG_POOL* pool, int32_t binary_type) {
  int32_t status = 0;
  return FN_RuntimeCreate(g_module, nullptr, nullptr, 0, pool, binary_type, nullptr, &status);
}
int32_t KVAPI end_ole_runtime(obThis* C) { return FN_RuntimeDestroy(C); }

}  // namespace

HINSTANCE fn_lib_instance(void) { return g_module; }
int fn_is_windows4(void) { return g_windows4; }

int KVAPI FN_LibAttach(HINSTANCE module) {
  g_module = module;
  g_windows4 = LOBYTE(LOWORD(GetVersion())) >= 4 ? 1 : 0;
  rt_set_resp_count_hook(FN_RtRespCnt);
  fn_attr_install();
  fn_drag_install();
  fn_tb_attr_install();
  prp_install_hooks();
  prp_set_window_hooks(&kPrintWindow);
  KVROI_SetRuntimeMaker(make_ole_runtime, end_ole_runtime);
  return 1;
}

// The engine library, loaded by name when first needed, is freed with the
// runtime library.
int KVAPI FN_LibDetach(int) {
  FN_RZUnbindEngine();
  prp_set_window_hooks(nullptr);
  prp_remove_hooks();
  fn_drag_remove();
  fn_tb_attr_remove();
  fn_attr_remove();
  rt_set_resp_count_hook(nullptr);
  return 1;
}
