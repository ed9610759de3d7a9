// The message pump of long drawing: waiting messages run while a page
// prints, and a control destroyed meanwhile abandons the operation.
#include "paint_local.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "present/api/rzprint.h"
#include "present/api/rzrecovery.h"

extern "C" int rzPumpMessages(RZ_INSTANCE* in) {
  if (rz_paint_print_cancelled(in)) return 1;
  HWND window = in->window;
  const int32_t row = in->eval_row;
  const int32_t armed = in->recovery_armed;
  bool quit = false;
  MSG m;
  // Taken as the print job takes them: a WM_QUIT cancels the job and is
  // posted again, the cancel dialog gets its keys.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    quit = m.message == WM_QUIT;
    if (rzPrintTakeMessage(&m)) break;
  }
  // A destroyed control abandons an armed operation here; an unarmed one
  // stops without touching the instance again.
  if (window && !rzRecoveryCheck(window, in, armed)) return 1;
  in->eval_row = row;
  in->recovery_armed = armed;
  if (quit) return 1;
  return rz_paint_print_cancelled(in) ? 1 : 0;
}
