// The window side of an OLE object active in place inside a Rowscriber
// control: the engine tells the control's host of the object's in-place
// activation with notifications, and the session answers them through the
// control's OLE state (rzOleGetControlInfo): it keeps the control as its
// Rowscriber in-place window with the frame's toolbars hidden meanwhile, and
// gives the engine the MDI client, the container's menus for the shared
// menu and whether the frame is an MDI frame. The session's click and focus
// handling ends the object's activation through FN_RzOleDeactivate.
#include "kvolesite.h"
#include "kvrzoleinfo.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwndprocs.h"
#include "wndmain_local.h"

namespace {

// The session of the Rowscriber control window and its OLE state; false
// when the window has no session or the engine keeps no OLE state for it.
struct Notice {
  obThis* C = nullptr;
  FN_RTCONTEXT* S = nullptr;
  RZ_OLE_INFO* info = nullptr;
};

bool notice_of(HWND control, Notice* n) {
  n->C = FN_WndRt(control);
  n->S = n->C ? fn_rt_context(n->C) : nullptr;
  if (!n->S) return false;
  auto get_info = FN_RZ(n->C, rzOleGetControlInfo);
  n->info = get_info ? get_info(control) : nullptr;
  return n->info != nullptr;
}

}  // namespace

HWND fn_rz_inplace_window(FN_RTCONTEXT* S) {
  if (!S || !S->rz_inplace_window) return nullptr;
  // A control that went while its object was UI-active could not tell the
  // session any more.
  if (!IsWindow(S->rz_inplace_window)) S->rz_inplace_window = nullptr;
  return S->rz_inplace_window;
}

void KVAPI FN_RzOleUIActivate(HWND control) {
  Notice n;
  if (!notice_of(control, &n)) return;
  n.info->inplace_window = n.S->mdi_client;
  n.S->rz_inplace_window = control;
  fn_ole_show_frame_toolbars(control, false);
}

void KVAPI FN_RzOleUIDeactivate(HWND control) {
  Notice n;
  if (!notice_of(control, &n)) return;
  n.S->rz_inplace_window = nullptr;
  fn_ole_show_frame_toolbars(control, true);
}

void KVAPI FN_RzOleInsertMenus(HWND control) {
  Notice n;
  if (notice_of(control, &n)) n.info->menu_count = FN_OleCountContainerMenus(n.C, control);
}

void KVAPI FN_RzOleBuildSharedMenu(HWND control) {
  Notice n;
  if (!notice_of(control, &n)) return;
  // The records' room is for the count the engine was given with the menu
  // count, asked for just before in the same negotiation.
  auto* records = reinterpret_cast<KvOleContainerMenu*>(static_cast<uintptr_t>(n.info->menu_handle));
  if (records) FN_OleFillContainerMenus(n.C, control, records);
}

void KVAPI FN_RzOleQueryFrame(HWND control) {
  Notice n;
  if (notice_of(control, &n)) n.info->top_level_frame = n.S->mdi_client ? 1 : 0;
}

int32_t KVAPI FN_RzOleDeactivate(FN_RTCONTEXT* S, int32_t flag) {
  HWND control = fn_rz_inplace_window(S);
  if (!control) return 1;
  obThis* C = FN_WndRt(control);
  auto deactivate = C ? FN_RZ(C, rzOleDeactivate) : nullptr;
  return deactivate ? deactivate(control, 0, flag) : 1;
}
