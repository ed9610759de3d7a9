// The storage dump of a control's instance.
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"

extern "C" KVEXPORT int16_t KVAPI rzStorageDump(HWND window, const char* file) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  // The pool writes no dump; the answer is 0 whatever it says.
  kvstg_write_debug(static_cast<DWORD>(reinterpret_cast<uintptr_t>(in->pool)), 0,
                    static_cast<DWORD>(reinterpret_cast<uintptr_t>(file)));
  return 0;
}
