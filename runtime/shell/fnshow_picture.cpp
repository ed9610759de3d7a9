// Draw of a picture control: its picture painted into the window that holds
// it, at a place given in script units, by the picture's own drawing.
#include "fnowner.h"
#include "fnscript_local.h"
#include "fnshow.h"
#include "fnwindow.h"

int32_t OBAPI fnDraw(obThis* C, uint32_t) {
  FnCall call = fn_begin_call(C);
  const int16_t x = fn_next_int(C, &call), y = fn_next_int(C, &call);
  if (call.null || !call.rec) {
    fn_return_int(C, -1, call.null);
    return 1;
  }
  HWND parent = GetParent(call.rec->window);
  HDC dc = GetDC(parent);
  RECT client;
  GetClientRect(call.rec->window, &client);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.itemAction = ODA_DRAWENTIRE;
  item.hwndItem = call.rec->window;
  item.hDC = dc;
  item.rcItem = RECT{FN_ConvertUnits(x, FN_UNITS_TO_PIXELS_X), FN_ConvertUnits(y, FN_UNITS_TO_PIXELS_Y), client.right,
                     client.bottom};
  FN_OwnerDraw(C, call.rec, &item);
  ReleaseDC(parent, dc);
  fn_return_int(C, 1, false);
  return 1;
}
