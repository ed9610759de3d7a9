// A form of a development host: a window object opened as an MDI sheet in
// the host's MDI client, in the place of a placeholder sheet the host made.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnhost.h"
#include "shell/menus/fnmenu.h"
#include "shell/api/fnrtctx.h"
#include "shell/api/fnwindow.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obroutine.h"
#include "core/api/rtsql.h"
#include "winmdi.h"
#include "shell/attributes/wndfields_local.h"
#include "shell/windows/wndmain_local.h"

namespace {

constexpr int kRecordLong = 4;

// The application's transaction object "sqlca", none when it holds none.
void* sqlca_of(obThis* C) {
  const OT_DATA_NODE* item = ob_get_global_var_data(C, "sqlca");
  return item && !(item->flags & OT_FLAG_NULL) ? (void*)(uintptr_t)item->value : nullptr;
}

}  // namespace

// UNFINISHED: the form's record value is not read: where the window record
// keeps it is not known yet.
int32_t OBAPI FN_RunForm(obThis* C, const FN_RUNFORM* form) {
  if (!C || !form || !IsWindow(form->mdi_client) || !IsWindow(form->placeholder)) return 0;
  FN_RTCONTEXT* rt = fn_rt_context(C);
  rt->frame_window = form->frame;
  rt->mdi_client = form->mdi_client;
  auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
  if (!rec) return 0;
  FnWndOpenScope scope(rec);
  OB_OBJECT* object = ob_create_obinst(C, form->window_class);
  if (!object || !FN_FieldGetWN(C, object, rec)) {
    fn_wnd_free_unopened(C, rec, scope);
    return 0;
  }
  const uint32_t scroll_bits = rec->style & (WS_HSCROLL | WS_VSCROLL);
  if (IsZoomed(form->placeholder) || IsIconic(form->placeholder))
    SendMessageA(form->mdi_client, WM_MDIRESTORE, (WPARAM)form->placeholder, 0);
  RECT place;
  GetWindowRect(form->placeholder, &place);
  MapWindowPoints(nullptr, form->mdi_client, (POINT*)&place, 2);
  FN_WNDCREATE packet{};
  packet.context = C;
  packet.record = rec;
  packet.window_list_position = -1;
  FN_WndMenuCreate(C, &packet, FN_WndGetMenuInst(C, object));
  // The host's connection goes with sqlca before the form's events run.
  if (void* sqlca = sqlca_of(C))
    rt_sql_set_transaction(C, sqlca, (DBI_TRANSACTION*)(uintptr_t)form->transaction[0], (int32_t)form->transaction[1]);
  MDICREATESTRUCTA create{"FNWND370", rec->text ? rec->text : "", rt->library_instance, place.left, place.top,
                          place.right - place.left, place.bottom - place.top,
                          scroll_bits | WS_CLIPCHILDREN, (LPARAM)&packet};
  HWND sheet = (HWND)SendMessageA(form->mdi_client, WM_MDICREATE, 0, (LPARAM)&create);
  if (!sheet || scope.released()) {
    fn_wnd_free_unopened(C, rec, scope);
    return 0;
  }
  SetWindowLongA(sheet, kRecordLong, (LONG)(uintptr_t)rec);
  return 1;
}
