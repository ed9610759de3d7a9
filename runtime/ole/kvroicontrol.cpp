// The OLE layer's control objects and the requests about an object's
// embedded OLE control.
// UNFINISHED: OLE control objects (in-place sites, verbs, persistence) come
// with the OLE control container; until then no object is made, an object
// that is not there draws nothing and takes no data, and every request
// fails.
#include "ole/api/kvroicontrol.h"
#include "kvsysclass.h"
#include "core/api/obinst.h"

void* KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE*) { return nullptr; }

int32_t KVAPI KVROI_ControlDestroy(void* control) { return control ? 0 : -1; }

int32_t KVAPI KVROI_ControlShow(void*, const KVROI_CONTROLSHOW*) { return 0; }

int32_t KVAPI KVROI_ControlSetBinary(void*, const void*) { return 0; }

int32_t KVAPI KVROI_ControlGetInvisibleAtRuntime(void*, int32_t* invisible) {
  if (invisible) *invisible = 0;
  return KVROI_E_NOTIMPL;
}
int32_t KVAPI KVROI_ControlDoVerb(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlAttributeChanged(void*, uint32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetDisplayName(void*, const char*) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetDisplayType(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetContentsAllowed(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetLinkUpdateOptions(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetSizeMode(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlSetResized(void*, int32_t) { return KVROI_E_NOTIMPL; }
int32_t KVAPI KVROI_ControlGetIUnknown(void*, void** unknown) {
  if (unknown) *unknown = nullptr;
  return KVROI_E_NOTIMPL;
}

// An OLE custom control is not dragged this way (-9); an OLE control drags
// the object it holds, -99 when it holds none.
// UNFINISHED: the drag and drop of a held object comes with the OLE control
// container; until then no control holds one.
int32_t KVAPI fnOleDrag(struct obThis* C, struct OB_OBJECT* object) {
  constexpr int32_t kNotThisWay = -9, kNoObject = -99;
  if (object && (ob_get_obinst_system_class(C, object) & 0xFFFF) == KV_SYSCLASS_OLECUSTOMCONTROL) return kNotThisWay;
  return kNoObject;
}
