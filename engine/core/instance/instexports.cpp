// The notification arguments, the host answer, the event flags and the
// storage dump of a control's instance.
#include <stdint.h>

#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"

extern "C" KVEXPORT uint32_t* KVAPI rzGetNotifyArgs(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  return in ? reinterpret_cast<uint32_t*>(in->notify_args.words) : nullptr;
}

extern "C" KVEXPORT int16_t KVAPI rzStorageDump(HWND window, const char* file) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  // The pool writes no dump; the answer is 0 whatever it says.
  kvstg_write_debug(static_cast<DWORD>(reinterpret_cast<uintptr_t>(in->pool)), 0,
                    static_cast<DWORD>(reinterpret_cast<uintptr_t>(file)));
  return 0;
}

extern "C" KVEXPORT int16_t KVAPI rzSetRC(HWND window, uint32_t answer) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  in->host_answer = static_cast<int32_t>(answer);
  return 0;
}

extern "C" KVEXPORT int32_t KVAPI rzSetEventFlags(HWND window, uint32_t a, uint32_t b) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  in->event_flags[0] = a;
  in->event_flags[1] = b;
  return 0;
}
