// The control's OLE state as the runtime reads it.
#include "ole_local.h"

extern "C" RZ_OLE_INFO* KVAPI rzOleGetControlInfo(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  return in ? in->ole_info : nullptr;
}
