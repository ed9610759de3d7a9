// Stand-ins for what another part of the presentation brings.
#include "blob_local.h"
#include "kvroi.h"

// PENDING: ole — the cell's client site (repaints, data-change notices, the
// control window and the cell's rectangle) comes with the site classes;
// until then the control goes without a site.
extern "C" KvOleSiteCallbacks* rzOleCellSiteCreate(void* memory, RZ_OLE_CELL*, void*) {
  free(memory);
  return nullptr;
}

// PENDING: ole — the runtime's OLE control requests; until they come no
// control is made and every request answers that there is none.
namespace {
constexpr int32_t kNoControl = -4008;
}
extern "C" {
int32_t KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE*, void** control) {
  *control = nullptr;
  return KVROI_PACKED(-4004);
}
int32_t KVAPI KVROI_ControlDestroy(void*) { return kNoControl; }
int32_t KVAPI KVROI_ControlSetIsDropTarget(void*, int32_t) { return kNoControl; }
int32_t KVAPI KVROI_ControlSetDisplayType(void*, int32_t) { return kNoControl; }
int32_t KVAPI KVROI_ControlSetContentsAllowed(void*, int32_t) { return kNoControl; }
int32_t KVAPI KVROI_ControlSetLinkUpdateOptions(void*, int32_t) { return kNoControl; }
int32_t KVAPI KVROI_ControlSetDisplayName(void*, const char*) { return kNoControl; }
int32_t KVAPI KVROI_ControlInsert(void*, const KVROI_INSERT*) { return kNoControl; }
int32_t KVAPI KVROI_ControlInsertClass(void*, const KVROI_INSERTCLASS*) { return kNoControl; }
int32_t KVAPI KVROI_ControlSetBinary(void*, const void*) { return kNoControl; }
int32_t KVAPI KVROI_ControlGetBinary(void*, KVROI_BINARY* out) {
  *out = {nullptr, 0};
  return kNoControl;
}
int32_t KVAPI KVROI_ControlFreeBinary(void*, KVROI_BINARY*) { return kNoControl; }
int32_t KVAPI KVROI_ControlHasBinary(void*, int32_t* flag) {
  *flag = 0;
  return kNoControl;
}
int32_t KVAPI KVROI_ControlClear(void*) { return kNoControl; }
int32_t KVAPI KVROI_ControlShow(void*, const KVROI_CONTROLSHOW*) { return kNoControl; }
int32_t KVAPI KVROI_ControlActivate(void*, const KVROI_ACTIVATE*) { return kNoControl; }
}
