// The release of a text an engine function handed out in the control's pool.
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "kvstg.h"

extern "C" KVEXPORT int32_t KVAPI rzStgFree(HWND window, char* text) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (in && text) kvstg_fee(in->pool, text);
  return 0;
}
