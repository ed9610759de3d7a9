// A control record made a window: the window class, styles, text and
// geometry the field reader built, and for a window the creation packet
// its creation message reads.
#include <string.h>

#include "fnactive.h"
#include "fnmenu.h"
#include "fnrtctx.h"
#include "fnwindow.h"
#include "wndfields_local.h"

// UNFINISHED: the windows of the controls, user objects, data stores and
// the MDI client come with their classes; until then only windows are made.
int32_t OBAPI FN_CtlCreate(obThis* C, FN_CTLDATA* rec, HWND parent) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  if (rec->class_id != FN_CLASS_WINDOW || !rec->class_name) return 0;
  const auto* data = (const FN_WNDCLASSDATA*)rec->class_data;
  uint32_t style = rec->style & ~WS_VISIBLE;
  uint32_t ex_style = rec->ex_style;
  if (data && data->window_type == FN_WND_RESPONSE) {
    ex_style |= WS_EX_DLGMODALFRAME;
    style &= ~(WS_HSCROLL | WS_VSCROLL | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  } else if (data && data->window_type >= 4) {
    style &= ~(WS_HSCROLL | WS_VSCROLL);
  }
  FN_WNDCREATE packet{};
  packet.context = C;
  packet.record = rec;
  packet.window_list_position = -1;
  if (rt) FN_WndMenuCreate(C, &packet, FN_WndGetMenuInst(C, rec->object));
  HWND window = CreateWindowExA(ex_style, rec->class_name, rec->text, style, rec->x, rec->y, rec->width,
                                rec->height, parent, nullptr, rt ? rt->application_instance : nullptr, &packet);
  if (!window) {
    GetLastError();
    if (packet.menu) {
      FN_WndMenuDeactivate(C, (HWND)(intptr_t)-1);
      FN_WndMenuFree(C, &packet);
      DestroyMenu(packet.menu);
    }
    return 0;
  }
  rec->window = window;
  return 1;
}
