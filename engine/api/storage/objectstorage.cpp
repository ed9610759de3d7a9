// The property-access record of a control's script object: made when the
// runtime attaches the control's object, freed when that object goes.
#include <string.h>

#include "api/api/rzstorage.h"
#include "core/api/rzinstance.h"
#include "kvobinst.h"
#include "kvrzentries.h"
#include "kvsysslots.h"

KVEXPORT void* KVAPI rzCreateObjectStorage(HWND window, struct OB_OBJECT* object, struct obThis* C) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return nullptr;
  auto* storage = static_cast<RzObjectStorage*>(kvstg_alc(rzSessionPool(C), sizeof(RzObjectStorage), nullptr));
  if (!storage) return nullptr;
  memset(storage, 0, sizeof *storage);
  storage->hwnd = window;
  in->scriptObject = object;
  return storage;
}

void rzObjectStorageFree(struct obThis* C, RzObjectStorage* storage) {
  if (!storage) return;
  KVSTG_POOL* pool = rzSessionPool(C);
  kvstg_fee(pool, storage->path);
  kvstg_fee(pool, storage);
}

// The object's field no longer names the freed record afterwards, so that
// nothing that reads the field later reaches freed memory.
KVEXPORT int32_t KVAPI rzDestroyObjectStorage(struct obThis* C, uint32_t) {
  OB_OBJECT* object = rzCurrentNodeObject(C);
  RzObjectStorage* storage = rzNodeRecord(C, object);
  if (!storage) return 1;
  rzObjectStorageFree(C, storage);
  ob_set_ptr_field(C, object, KV_SYSFIELD_EXTOBJECT_HANDLE, nullptr);
  return 1;
}
