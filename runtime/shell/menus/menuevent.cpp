// The menu messages of a window run as events of their item objects: a
// command (an item chosen or its accelerator pressed) and a popup's opening
// run the item's clicked event, a selection its selected event and shows
// the item's micro-help.
#include "fnmenu.h"
#include "shell/windows/fnmicrohelp.h"
#include "core/api/obfield.h"
#include "shell/api/fnrtctx.h"
#include "menu_local.h"
#include "winmdi.h"
#include "shell/windows/wndmain_local.h"
#include "kvsysslots.h"

namespace {

// An MDI frame's active sheet, or null.
HWND active_sheet_of(HWND frame, BOOL* maximized) {
  *maximized = FALSE;
  HWND client = GetDlgItem(frame, FN_MDI_CLIENT_ID);
  return client ? (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, (LPARAM)maximized) : nullptr;
}

// Whether the popups of the window's bar stand one position further
// because a maximized sheet puts its system menu first.
bool sheet_maximized(HWND window, const FN_WNDDATA* data) {
  BOOL maximized = FALSE;
  if (data->kind == FN_WND_MDI) return active_sheet_of(window, &maximized) && maximized;
  if (data->kind == FN_WND_SHEET) return IsZoomed(window) != 0;
  return false;
}

FN_MENUITEM* item_of(obThis* C, HWND window, const FN_WNDDATA* data, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: return FN_MenuFromId(C, LOWORD(wparam));
    case WM_MENUSELECT: return fn_menu_selected(C, window, wparam, lparam);
    case WM_INITMENUPOPUP: {
      const uint32_t position = LOWORD(lparam) - (sheet_maximized(window, data) ? 1 : 0);
      return FN_MenuFromItem(C, window, (HMENU)wparam, position);
    }
    default: return nullptr;
  }
}

}  // namespace

FN_MENUITEM* fn_menu_selected(obThis* C, HWND window, WPARAM wparam, LPARAM lparam) {
  if (HIWORD(wparam) == 0xFFFF || (HIWORD(wparam) & MF_SEPARATOR)) return nullptr;
  if (HIWORD(wparam) & MF_POPUP) return FN_MenuFromSubmenu(C, window, GetSubMenu((HMENU)lparam, LOWORD(wparam)));
  return FN_MenuFromId(C, LOWORD(wparam));
}

int32_t OBAPI FN_MenuEvent(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  obThis* C = FN_WndRt(window);
  const FN_WNDDATA* data = fn_wnd_data_of(window);
  if (!C || !data) return 0;
  if (data->kind == FN_WND_MDI) {
    BOOL maximized = FALSE;
    HWND sheet = active_sheet_of(window, &maximized);
    if (sheet && SendMessageA(sheet, message, wparam, lparam)) return 1;
  }
  FN_MENUITEM* rec = item_of(C, window, data, message, wparam, lparam);
  // A selection shows its item's micro-help; a closed menu, a separator and
  // an item without object the default.
  if (message == WM_MENUSELECT) FN_WndSetMicroHelp(window, FN_MenuHelpText(C, rec));
  if (!rec || !rec->enabled) return 0;
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  const bool opening = message == WM_INITMENUPOPUP;
  const int32_t was = rt->menu_init;
  if (opening) rt->menu_init = 1;
  FN_EvtFireVtbl(C, rec->item_object, message == WM_MENUSELECT ? KV_SYSSLOT_MENU_SELECTED : KV_SYSSLOT_MENU_CLICKED);
  if (opening) rt->menu_init = was;
  if (message == WM_COMMAND && data->kind == FN_WND_MDI && IsWindow(window)) FN_WndSetMicroHelp(window, nullptr);
  return 1;
}

const char* OBAPI FN_MenuHelpText(obThis* C, const FN_MENUITEM* rec) {
  const OT_DATA_NODE* item = rec && rec->item_object ? ob_get_field_data(C, rec->item_object, FNF_MENU_MICROHELP) : nullptr;
  if (!item || item->type != OT_STRING || (item->flags & OT_FLAG_NULL)) return nullptr;
  return (const char*)(uintptr_t)item->value;
}
