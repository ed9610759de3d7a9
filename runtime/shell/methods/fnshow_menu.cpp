// A window's menu replaced by a new menu object (the window method
// ChangeMenu, and the rebuild after a menu item is shown or hidden): the
// new bar and accelerators, and for MDI frames and sheets the switch put
// off until the running script is back in the message loop.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/menus/fnmenu.h"
#include "fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fntoolbar.h"
#include "shell/api/fnwindow.h"
#include "core/api/obclass.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obref.h"
#include "core/api/obsearch.h"
#include "core/api/obtypedef.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"
#include "shell/windows/wndmain_local.h"

namespace {

// The frame's messages that finish an MDI menu switch: the bar redrawn,
// and the old bar destroyed (its handle in the second parameter).
constexpr size_t kTextBytes = 64;

// The submenu that lists the windows: the one at the position (the first
// for a position of 0 or less), else the second-to-last (the first of a bar
// with fewer than two items); -1 chooses the fall-back.
HMENU window_list_menu(HMENU bar, int32_t position) {
  HMENU list = position != -1 ? GetSubMenu(bar, position > 0 ? position : 0) : nullptr;
  if (list) return list;
  const int count = GetMenuItemCount(bar);
  return count > 0 ? GetSubMenu(bar, count < 2 ? 0 : count - 2) : nullptr;
}

// The position of the item whose text equals the text, -1 when none does.
int32_t position_of_text(HMENU bar, const char* text) {
  char item[kTextBytes + 1];
  for (int k = 0, n = GetMenuItemCount(bar); k < n; ++k)
    if (GetMenuStringA(bar, (UINT)k, item, sizeof item, MF_BYPOSITION) >= 0 && strcmp(item, text) == 0) return k;
  return -1;
}

void set_menu_name(obThis* C, OB_OBJECT* window, OB_OBJECT* menu) {
  const char* name = ob_class_name(C, ob_get_obinst_class_hndl(C, menu));
  OT_DATA_NODE text{(uint32_t)(uintptr_t)ob_dup_string(C, name ? name : ""), OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, window, FNF_WINDOW_MENUNAME, &text);
  ob_set_obinst_field(C, window, FNF_WINDOW_MENUID, menu);
}

void take_menu(FN_WNDDATA* data, HMENU bar, HACCEL accelerators, HMENU list) {
  data->menu = bar;
  data->accelerators = accelerators;
  data->window_list_menu = list;
}

// A switch of the MDI client's menu still waiting in the queue is taken
// out, with the frame's redraw after it: true when there was one.
bool drop_pending_switch(HWND client, HWND frame) {
  MSG waiting;
  if (!PeekMessageA(&waiting, client, WM_MDISETMENU, WM_MDISETMENU, PM_REMOVE)) return false;
  PeekMessageA(&waiting, frame, kFnRedrawMenu, kFnRedrawMenu, PM_REMOVE);
  return true;
}

}  // namespace

bool fn_menu_update_locked(obThis* C) {
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  return rt && rt->menu_init;
}

int32_t OBAPI FN_WindowChangeMenu(obThis* C, FN_CTLDATA* rec, OB_OBJECT* menu, int32_t keep, int32_t position) {
  FN_WNDDATA* data = fn_window_data(rec);
  if (!data || !rec->object) return -1;
  HMENU old = data->menu;
  HACCEL old_accelerators = data->accelerators;
  const bool mdi = data->kind == FN_WND_MDI || data->kind == FN_WND_SHEET;
  HWND client = data->kind == FN_WND_MDI ? GetDlgItem(rec->window, FN_MDI_CLIENT_ID)
                : data->kind == FN_WND_SHEET ? GetParent(rec->window)
                                             : nullptr;
  HWND frame = data->kind == FN_WND_MDI ? rec->window : client ? GetParent(client) : nullptr;
  OB_OBJECT* old_object = nullptr;
  int old_count = 0;
  char old_text[kTextBytes + 1] = "";
  if (old) {
    old_object = ob_get_inst_field(C, rec->object, FNF_WINDOW_MENUID);
    if (old_object && old_object != menu) ob_destroy_obinst(C, old_object);
    FN_WndMenuDeactivate(C, rec->window);
    if (mdi && !keep) {
      old_count = GetMenuItemCount(old);
      for (int k = 0; k < old_count; ++k)
        if (data->window_list_menu && GetSubMenu(old, k) == data->window_list_menu) {
          position = k;
          GetMenuStringA(old, (UINT)k, old_text, sizeof old_text, MF_BYPOSITION);
        }
      FN_WndToolbarRemove(C, rec->window);
    }
  }
  FN_WNDCREATE packet{};
  packet.context = C;
  packet.record = rec;
  HMENU bar = FN_WndMenuCreate(C, &packet, menu);
  if (!bar) {
    FN_WndMenuFree(C, &packet);
    return -1;
  }
  HACCEL accelerators = FN_MenuAccelBuild(C, &packet, rec->window);
  set_menu_name(C, rec->object, menu);
  FN_RTCONTEXT* rt = fn_rt_context(C);
  bool pending = false;
  if (!mdi) {
    take_menu(data, bar, accelerators, data->window_list_menu);
    SetMenu(rec->window, bar);
    if (rt && rt->frame_window == rec->window) rt->accelerators = accelerators;
  } else {
    if (data->toolbar) {
      FN_WndToolbarBuild(C, rec->window, &packet);
      FN_WndToolbarPrune(C, rec->window);
    }
    if (!keep && GetMenuItemCount(bar) != old_count) position = position_of_text(bar, old_text);
    HMENU list = window_list_menu(bar, position);
    take_menu(data, bar, accelerators, list);
    for (HWND child = client ? GetWindow(client, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
      FN_WNDDATA* sheet = GetWindow(child, GW_OWNER) ? nullptr : fn_window_data(FN_CtlFromWnd(child));
      if (sheet && sheet->menu == old) take_menu(sheet, bar, accelerators, list);
    }
    HWND active = client ? (HWND)SendMessageA(client, WM_MDIGETACTIVE, 0, 0) : nullptr;
    const FN_WNDDATA* shown = fn_window_data(FN_CtlFromWnd(active ? active : frame));
    if (client && shown && shown->menu == bar) {
      if (rt) rt->accelerators = accelerators;
      pending = drop_pending_switch(client, frame);
      PostMessageA(client, WM_MDISETMENU, (WPARAM)bar, (LPARAM)list);
      PostMessageA(frame, kFnRedrawMenu, 0, 0);
    }
  }
  FN_WndMenuFree(C, &packet);
  if (old && old_object) {
    if (mdi && !pending && frame)
      PostMessageA(frame, kFnDestroyMenu, 0, (LPARAM)old);
    else
      DestroyMenu(old);
    if (old_accelerators && old_accelerators != accelerators) DestroyAcceleratorTable(old_accelerators);
  }
  return 1;
}

int32_t OBAPI fnChangeMenu(obThis* C, uint32_t argc) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  FnVariable v = fn_next_variable(C);
  int32_t position = 0, null_position = 0;
  if (argc > 1) position = ot_get_intarg(C, &null_position);
  // The variable must be declared with an application's menu class.
  const char* declared = v.packet && !v.null && v.packet->type != OB_NO_CLASS
                             ? ob_class_name(C, OB_HNDL(v.packet->group_id, v.packet->type))
                             : nullptr;
  if (declared && ob_is_a_system_class(C, declared)) {
    fn_return_int(C, -1, false);
    return 1;
  }
  if (null || v.null || null_position || !v.packet) {
    fn_return_int(C, -1, true);
    return 1;
  }
  if (!rec || !rec->window || (GetWindowLongA(rec->window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) {
    fn_return_int(C, -1, false);
    return 1;
  }
  OB_OBJECT* made = ot_create_obinst_at_lval(C, &v.packet, 0, 0);
  if (!made) {
    fn_return_int(C, -1, false);
    return rt_error(C, RT_ERR_NULL_OBJECT);
  }
  uint32_t hold = (uint32_t)(uintptr_t)made;
  ob_insert_inst_ref_dbg(C, made, &hold, "fnshow", __LINE__);
  // While a menu is being initialised no bar is rebuilt: the new menu
  // object goes again.
  const int32_t answer = fn_menu_update_locked(C) ? -1 : FN_WindowChangeMenu(C, rec, made, 1, position - 1);
  // A destroyed instance clears the words that hold it.
  const bool exists = hold != 0;
  ob_clear_instance_ref(C, &hold);
  if (answer == -1 && exists) ob_destroy_obinst(C, made);
  fn_return_int(C, (int16_t)answer, false);
  return 1;
}
