// The message pump of long drawing: waiting messages run while a page
// prints, and a control destroyed meanwhile abandons the operation.
#include "paint_local.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"

extern "C" int rzPumpMessages(RZ_INSTANCE* in) {
  if (rz_paint_print_cancelled(in)) return 1;
  HWND window = in->window;
  const int32_t row = in->eval_row;
  const int32_t armed = in->recovery_armed;
  bool quit = false;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The application's own loop must still see it.
      // UNFINISHED: lParam is the third word of the runtime's control
      // record of the control once the runtime hands it to the engine; 0
      // until then.
      PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
      quit = true;
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // A destroyed control abandons an armed operation here; an unarmed one
  // stops without touching the instance again.
  if (window && !rzRecoveryCheck(window, in, armed)) return 1;
  in->eval_row = row;
  in->recovery_armed = armed;
  if (quit) return 1;
  return rz_paint_print_cancelled(in) ? 1 : 0;
}
