// A menu object shown as a popup menu at a point of a window: while it is
// tracked its records are the session's active ones, and the item chosen
// runs its clicked event before the method returns.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "kvstg.h"
#include "menu_local.h"
#include "core/api/obclass.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/otarglist.h"
#include "core/api/rterror.h"

namespace {

bool is_or_inside(HWND window, HWND outer) { return outer && (window == outer || IsChild(outer, window)); }

// The session's frame window, unless the active window belongs neither to
// it nor to the window whose event runs.
HWND owner_of(const FN_RTCONTEXT* rt) {
  HWND active = GetActiveWindow();
  if (active && !is_or_inside(active, rt->frame_window) && !is_or_inside(active, rt->event_window)) return active;
  return rt->frame_window;
}

// Tracks the popup for the owner; a command the choice left for the owner
// is handled at once, while the popup's records are the active ones.
void track(obThis* C, HMENU popup, HWND owner, int32_t x, int32_t y) {
  POINT at{FN_ConvertUnits(x, 3), FN_ConvertUnits(y, 4)};
  ClientToScreen(owner, &at);
  TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, owner, nullptr);
  MSG msg;
  if (PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  (void)C;
}

}  // namespace

KVEXPORT int32_t KVAPI fnPopMenu(obThis* C, uint32_t) {
  OB_OBJECT* object = fn_menu_current_object(C);
  int32_t x_null = 0, y_null = 0;
  const int32_t x = ot_get_intarg(C, &x_null);
  const int32_t y = ot_get_intarg(C, &y_null);
  if (!object || x_null || y_null) {
    ot_set_return_null(C, OT_INTEGER);
    return 1;
  }
  auto* rec = (FN_MENUITEM*)kvstg_alc(ob_pool(C), sizeof(FN_MENUITEM), nullptr);
  if (!rec) return 0;
  FN_FieldGetMN(C, object, rec);
  if (!rec->items) {
    FN_MenuRecordFree(C, rec);
    return rt_error(C, RT_ERR_NULL_OBJECT);
  }
  FN_RTCONTEXT* rt = fn_rt_context(C);
  HMENU root = FN_MenuCreateBar(C);
  HWND owner = owner_of(rt);
  SH_LIST* saved_before = rt->saved_menus;
  rt->saved_menus = rt->active_menus;
  rt->active_menus = nullptr;
  const int32_t shift = ob_is_class_inherited(C, ob_get_obinst_class_hndl(C, object)) ? 1 : 0;
  FN_MENUBUILD build{rec, owner, root, shift, rec};
  HMENU popup = FN_MenuBuildPopup(C, &build);
  if (root && popup && AppendMenuA(root, MF_POPUP, (UINT_PTR)popup, ""))
    track(C, GetSubMenu(root, 0), owner, x, y);
  // The popup's records go; any others made meanwhile join the bars'.
  FN_WndMenuDeactivate(C, owner);
  FN_MenuMergeSaved(C);
  rt->active_menus = rt->saved_menus;
  rt->saved_menus = saved_before;
  if (root) DestroyMenu(root);
  FN_MenuRecordFree(C, rec);
  fn_menu_return(C, 1);
  return 1;
}
