// rzFree: the end of an instance with everything in its pool.
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"

// A pointer that is no live instance (one freed already, or none the
// engine made) is refused: 0, and nothing is touched.
extern "C" KVEXPORT int32_t KVAPI rzFree(RZ_INSTANCE* instance) {
  if (!rzInstanceIsLive(instance)) return 0;
  if (instance->cursor) {
    DestroyCursor(instance->cursor);
    instance->cursor = nullptr;
  }
  // UNFINISHED: the spill file of disk storage is closed here once the row
  // store has one.
  // Out of the live set before the memory goes: a window that still holds
  // the address finds no instance there.
  rzInstanceUnregister(instance);
  kvstg_end(instance->pool);
  return 1;
}
