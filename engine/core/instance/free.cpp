// rzFree: the end of an instance with everything in its pool; the teardown
// of a control's instance.
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzspill.h"

// A pointer that is no live instance (one freed already, or none the
// engine made) is refused: 0, and nothing is touched.
extern "C" KVEXPORT int32_t KVAPI rzFree(RZ_INSTANCE* instance) {
  if (!rzInstanceIsLive(instance)) return 0;
  if (instance->cursor) {
    DestroyCursor(instance->cursor);
    instance->cursor = nullptr;
  }
  rzPointerRecordsRelease(instance);
  rzGdiCacheFree(instance, 0);
  if (instance->row_store && instance->row_store->storageMode == RZ_STORAGE_DISK)
    rzSpillFileClose(instance->row_store, instance->pool);
  // Out of the live set before the memory goes: a window that still holds
  // the address finds no instance there.
  rzInstanceUnregister(instance);
  kvstg_end(instance->pool);
  return 1;
}

// The teardown of a control's instance when its window goes or before it is
// rebuilt: the window holds no instance any more, and the instance ends.
extern "C" void rzInstanceRelease(RZ_INSTANCE* instance) {
  HWND window = instance->window;
  if (window && GetWindowLongA(window, 0) == static_cast<LONG>(reinterpret_cast<uintptr_t>(instance)))
    SetWindowLongA(window, 0, 0);
  rzFree(instance);
}
