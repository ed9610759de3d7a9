// Help asked for with F1: a window hears WM_HELP for its control (or for
// itself) or for an item of its menus, and the object of that control or
// item runs its help event with the pointer's position.
#include "shell/api/fnactive.h"
#include "shell/menus/fnmenu.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "memprobe.h"
#include "wndmain_local.h"

bool fn_wnd_help(HWND window, LPARAM lparam) {
  // Any script can post the message: the record is read only once it can be
  // and only when it is a whole help record.
  const auto* info = (const HELPINFO*)lparam;
  if (!info || IsBadReadPtr(info, sizeof *info) || info->cbSize != sizeof *info) return false;
  obThis* C = nullptr;
  OB_OBJECT* object = nullptr;
  if (info->iContextType == HELPINFO_MENUITEM) {
    C = FN_WndRt(window);
    const FN_MENUITEM* item = C ? FN_MenuFromId(C, (uint32_t)info->iCtrlId) : nullptr;
    object = item ? item->item_object : nullptr;
  } else if (const FN_CTLDATA* rec = FN_CtlFromWnd((HWND)info->hItemHandle)) {
    C = rec->owner_ctx;
    object = rec->object;
  }
  if (!C || !object) return false;
  const LPARAM at = MAKELPARAM(info->MousePos.x, info->MousePos.y);
  static const int32_t help_event = FN_SysEvtSrch("kvm_help");
  return help_event >= 0 && FN_EvtFireToken(C, object, 0, at, (uint32_t)help_event) == FN_EVT_RAN;
}
