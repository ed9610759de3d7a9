// A data store's control window: the engine instance behind a data store
// lives in a window of the window layer, a child of the desktop window,
// which the data store's create event makes and its destroy event takes
// down again.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnactive_local.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fndatastore.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/methods/fnscript_local.h"
#include "shell/api/fnwindow.h"
#include "kvsysclass.h"
#include "core/api/obmgr.h"
#include "core/api/obref.h"

int32_t OBAPI fnDataStoreCreate(obThis* C, uint32_t) {
  bool null = false;
  OB_OBJECT* object = fn_this_object(C, &null);
  if (!object || null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  // A session without the window layer has no window to make.
  auto* rec = fn_rt_context(C) ? static_cast<FN_CTLDATA*>(kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr)) : nullptr;
  int16_t answer = -1;
  if (rec) {
    HWND desktop = GetDesktopWindow();
    if (FN_CtlDataInit(C, object, KV_SYSCLASS_DATASTORE, rec) && FN_CtlCreate(C, rec, desktop)) {
      FN_CtlSubclass(C, rec);
      FN_CtlActivate(C, rec, desktop);
      answer = 1;
    } else {
      // What the reader made goes with the record.
      FN_CtlFree(C, rec);
      kvstg_fee(ob_pool(C), rec);
    }
  }
  fn_return_int(C, answer, false);
  return 1;
}

int32_t OBAPI fnDataStoreDestroy(obThis* C, uint32_t) {
  bool null = false;
  OB_OBJECT* object = fn_this_object(C, &null);
  if (!object || null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  HWND window = FN_RZGetHandle(C, object);
  FN_CTLDATA* rec = window ? FN_ActiveFindWnd(C, window) : nullptr;
  // The window is found through its active record: without one there is
  // no window of the data store's to destroy.
  if (!rec) {
    fn_return_int(C, -1, false);
    return 1;
  }
  // Out of the list first, so that nothing the window's end fires finds
  // the record of a window being destroyed.
  fn_active_remove(C, rec);
  DestroyWindow(window);
  ob_clear_instance_ref(C, reinterpret_cast<uint32_t*>(&rec->object));
  FN_CtlFree(C, rec);
  kvstg_fee(ob_pool(C), rec);
  fn_return_int(C, 1, false);
  return 1;
}
