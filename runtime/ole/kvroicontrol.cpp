// The OLE layer's control objects.
// UNFINISHED: OLE control objects (in-place sites, verbs, persistence) come
// with the OLE control support; until then no object is made, and an
// object that is not there draws nothing and takes no data.
#include "kvroicontrol.h"

void* KVAPI KVROI_ControlCreate(const KVROI_CONTROLCREATE*) { return nullptr; }

int32_t KVAPI KVROI_ControlDestroy(void* control) { return control ? 0 : -1; }

int32_t KVAPI KVROI_ControlShow(void*, const KVROI_CONTROLSHOW*) { return 0; }

int32_t KVAPI KVROI_ControlSetBinary(void*, const void*) { return 0; }
