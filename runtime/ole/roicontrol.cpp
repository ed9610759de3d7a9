// Requests about an object's embedded OLE control.
// UNFINISHED: embedded controls come with the OLE control container; until
// then no object has one and every request fails.
#include "kvroicontrol.h"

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
