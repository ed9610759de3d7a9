// The methods of a window as an MDI frame or a sheet: arranging the sheets,
// the active, first and next sheet, the parent window; the micro-help text,
// the work space inside the docked toolbars, and the global Handle.
#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/windows/fnmicrohelp.h"
#include "shell/api/fnrzbind.h"
#include "fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "kvsysclass.h"
#include "core/api/obinst.h"
#include "core/api/otarglist.h"
#include "shlist.h"

namespace {

// The MDI frame of a window: the window itself when it is a frame, the
// frame of its MDI client when it is a sheet; null otherwise.
FN_CTLDATA* frame_of(FN_CTLDATA* rec) {
  const FN_WNDDATA* data = fn_window_data(rec);
  if (data && data->kind == FN_WND_SHEET) rec = FN_CtlFromWnd(GetParent(GetParent(rec->window)));
  data = fn_window_data(rec);
  return data && data->kind == FN_WND_MDI ? rec : nullptr;
}

HWND client_of(const FN_CTLDATA* frame) { return frame ? GetDlgItem(frame->window, FN_MDI_CLIENT_ID) : nullptr; }

// The first window from the one given on in z-order that has no owner
// (icon titles have one).
HWND unowned_from(HWND window) {
  while (window && GetWindow(window, GW_OWNER)) window = GetWindow(window, GW_HWNDNEXT);
  return window;
}

// A window answer of a sheet method: no window (not null) when none.
int32_t sheet_answer(obThis* C, bool null, HWND window) {
  if (null) {
    const OT_DATA_NODE item{0, 0x0D01, (uint16_t)KV_SYSCLASS_WINDOW};
    ot_set_return_val(C, &item);
  } else {
    fn_return_window(C, window);
  }
  return 1;
}

// The docked toolbars' space on a side (0 left, 1 top, 2 right, 3 bottom)
// while the window's toolbar shows, else 0.
int32_t docked(obThis* C, HWND window, int32_t side) {
  return FN_WndToolbarVisible(C, window) ? FN_WndToolbarSpace(C, window, side) : 0;
}

int32_t work_space(obThis* C, bool extent, bool horizontal) {
  bool null = false;
  const FN_CTLDATA* rec = fn_this_record(C, &null);
  if (null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  int32_t pixels = 0;
  RECT client;
  if (!rec || !rec->window || !GetClientRect(rec->window, &client)) {
    fn_return_int(C, -1, false);
    return 1;
  }
  HWND w = rec->window;
  if (extent) {
    pixels = horizontal ? client.right - docked(C, w, 0) - docked(C, w, 2)
                        : client.bottom - docked(C, w, 1) - docked(C, w, 3);
  } else if (FN_WndToolbarVisible(C, w)) {
    pixels = FN_WndToolbarSpace(C, w, horizontal ? 0 : 1);
  } else {
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    pixels = horizontal ? origin.x : origin.y;
  }
  fn_return_int(C, (int16_t)FN_ConvertUnits(pixels, horizontal ? FN_PIXELS_TO_UNITS_X : FN_PIXELS_TO_UNITS_Y), false);
  return 1;
}

// The handle of the menu the active menu list records for a menu item.
HMENU menu_handle_of(obThis* C, OB_OBJECT* object) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  SH_LIST* list = rt ? rt->active_menus : nullptr;
  if (!list || !list->first) return nullptr;
  for (SH_LIST_NODE* node = list->first;; node = node->next) {
    const auto* item = static_cast<const FN_MENUITEM*>(node->item);
    if (item && item->item_object == object) return item->holding_menu;
    if (node == list->last) return nullptr;
  }
}

}  // namespace

void OBAPI FN_MdiArrange(HWND client, int32_t how) {
  switch (how) {
    case FN_ARRANGE_LAYER: {
      RECT area;
      GetClientRect(client, &area);
      bool minimized = false;
      for (HWND child = unowned_from(GetWindow(client, GW_CHILD)); child;
           child = unowned_from(GetWindow(child, GW_HWNDNEXT))) {
        if (IsIconic(child)) {
          minimized = true;
          continue;
        }
        if (IsZoomed(child)) SendMessageA(client, WM_MDIRESTORE, (WPARAM)child, 0);
        MoveWindow(child, 0, 0, area.right, area.bottom, TRUE);
      }
      if (minimized) SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
      break;
    }
    case FN_ARRANGE_CASCADE:
      SendMessageA(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
      break;
    case FN_ARRANGE_ICONS:
      SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
      break;
    case FN_ARRANGE_TILEHORIZONTAL:
      SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL | MDITILE_SKIPDISABLED, 0);
      break;
    default:
      SendMessageA(client, WM_MDITILE, MDITILE_SKIPDISABLED, 0);
      break;
  }
}

int32_t OBAPI fnArrangeSheets(obThis* C, uint32_t) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  int32_t null_how = 0;
  const int32_t how = ot_get_simple_intarg(C, &null_how);
  if (null || null_how) {
    fn_return_int(C, -1, true);
    return 1;
  }
  HWND client = client_of(frame_of(rec));
  if (client) FN_MdiArrange(client, how);
  fn_return_int(C, client ? 1 : -1, false);
  return 1;
}

int32_t OBAPI fnGetActiveSheet(obThis* C, uint32_t) {
  bool null = false;
  HWND client = client_of(frame_of(fn_this_record(C, &null)));
  return sheet_answer(C, null, client ? (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0) : nullptr);
}

int32_t OBAPI fnGetFirstSheet(obThis* C, uint32_t) {
  bool null = false;
  HWND client = client_of(frame_of(fn_this_record(C, &null)));
  return sheet_answer(C, null, client ? unowned_from(GetWindow(client, GW_CHILD)) : nullptr);
}

int32_t OBAPI fnGetNextSheet(obThis* C, uint32_t) {
  bool null = false;
  FN_CTLDATA* frame = frame_of(fn_this_record(C, &null));
  uint32_t object = 0;
  int32_t null_sheet = 0;
  ot_get_obinstarg(C, &object, &null_sheet);
  const FN_CTLDATA* sheet = object && !null_sheet ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)object) : nullptr;
  HWND next = frame && sheet ? unowned_from(GetWindow(sheet->window, GW_HWNDNEXT)) : nullptr;
  return sheet_answer(C, null || null_sheet, next);
}

int32_t OBAPI fnParentWindow(obThis* C, uint32_t) {
  bool null = false;
  const FN_CTLDATA* rec = fn_this_record(C, &null);
  HWND from = rec ? rec->window : nullptr;
  const FN_WNDDATA* data = fn_window_data(rec);
  if (data && data->kind == FN_WND_SHEET) from = GetParent(from);
  return sheet_answer(C, null, from ? GetParent(from) : nullptr);
}

int32_t OBAPI fnSetMicroHelp(obThis* C, uint32_t) {
  bool null = false;
  const FN_CTLDATA* rec = fn_this_record(C, &null);
  const OT_VALUE_ARG text = ot_next_value_arg(C);
  if (null || text.null)
    fn_return_int(C, -1, true);
  else
    fn_return_int(C, rec && rec->window ? (int16_t)FN_WndSetMicroHelp(rec->window, (const char*)text.data) : -1, false);
  ot_free_value_arg(C, &text);
  return 1;
}

int32_t OBAPI fnWorkSpaceX(obThis* C, uint32_t) { return work_space(C, false, true); }

int32_t OBAPI fnWorkSpaceY(obThis* C, uint32_t) { return work_space(C, false, false); }

int32_t OBAPI fnWorkSpaceWidth(obThis* C, uint32_t) { return work_space(C, true, true); }

int32_t OBAPI fnWorkSpaceHeight(obThis* C, uint32_t) { return work_space(C, true, false); }

int32_t OBAPI fnHandle(obThis* C, uint32_t argc) {
  uint32_t value = 0;
  int32_t null = 0;
  ot_get_obinstarg(C, &value, &null);
  int32_t previous = 0, null_previous = 0;
  if (argc > 1) previous = ot_get_simple_intarg(C, &null_previous);
  auto* object = (OB_OBJECT*)(uintptr_t)value;
  uint32_t handle = 0;
  if (object && !null && !null_previous) {
    const FN_RTCONTEXT* rt = fn_rt_context(C);
    switch (ob_get_obinst_system_class(C, object) & 0xFFFF) {
      case KV_SYSCLASS_APPLICATION:
        handle = rt ? (uint32_t)(uintptr_t)(previous ? rt->previous_instance : rt->application_instance) : 0;
        break;
      case KV_SYSCLASS_MENU:
        handle = (uint32_t)(uintptr_t)menu_handle_of(C, object);
        break;
      case KV_SYSCLASS_ROWSCRIBERCHILD:
        handle = (uint32_t)(uintptr_t)FN_RZGetHandle(C, object);
        break;
      case KV_SYSCLASS_DATASTORE:
        break;
      default:
        if (const FN_CTLDATA* rec = FN_CtlFromObj(C, object)) handle = (uint32_t)(uintptr_t)rec->window;
        break;
    }
  }
  const OT_DATA_NODE item{handle, (uint16_t)(null || null_previous ? 0x1D01 : 0x1D00), OT_LONG};
  ot_set_return_val(C, &item);
  return 1;
}
