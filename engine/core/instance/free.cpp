// rzFree: the end of an instance with everything in its pool.
#include "core/api/rzattrs.h"
#include "core/api/rzcrosstab.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzspill.h"
#include "rows/api/rztrans.h"
#include "objidl.h"

// The end of an instance whatever its tag reads: its cursor, pointer
// records, the storages it holds, fonts and spill file, out of the live
// set, and its pool.
extern "C" void rzInstanceEnd(RZ_INSTANCE* instance) {
  if (instance->cursor) {
    DestroyCursor(instance->cursor);
    instance->cursor = nullptr;
  }
  rzPointerRecordsRelease(instance);
  // A crosstab's model (a hidden control of its own) ends with it; its
  // window's end frees it.
  if (RZ_INSTANCE* model = instance->crosstab_definition) {
    instance->crosstab_definition = nullptr;
    if (rzInstanceIsLive(model)) {
      if (model->window && IsWindow(model->window)) {
        DestroyWindow(model->window);
      } else {
        rzInstanceEnd(model);
      }
    }
  }
  // A crosstab's temporary storage of its source rows.
  if (RZ_CROSSTAB_SOURCE* source = instance->crosstab_source) {
    if (source->tempStorage) {
      IStorage* storage = static_cast<IStorage*>(source->tempStorage);
      storage->lpVtbl->Release(storage);
    }
    source->tempStorage = nullptr;
  }
  // The state storage its child definitions are read from.
  if (RZ_NESTED_DEF_STORE* store = instance->report_document) {
    if (store->root) store->root->lpVtbl->Release(store->root);
    store->root = nullptr;
  }
  rzGdiCacheFree(instance, 0);
  // The pool's memory goes back without being cleared: no password the
  // control kept may stay readable there.
  rzStoreSecretsErase(instance);
  if (instance->row_store && instance->row_store->storageMode == RZ_STORAGE_DISK)
    rzSpillFileClose(instance->row_store, instance->pool);
  // Out of the live set before the memory goes: a window that still holds
  // the address finds no instance there.
  rzInstanceUnregister(instance);
  kvstg_end(instance->pool);
}

// A pointer that is no live instance (one freed already, or none the
// engine made) is refused: 0, and nothing is touched.
extern "C" KVEXPORT int32_t KVAPI rzFree(RZ_INSTANCE* instance) {
  if (!rzInstanceIsLive(instance)) return 0;
  rzInstanceEnd(instance);
  return 1;
}
