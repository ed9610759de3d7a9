// A Rowscriber control or data store shown with a new engine object: a new
// engine window takes over the control's record, control id and focus, the
// object gets new engine storage, and the old window goes.
#include "shell/objcontrols/ctlrecreate_local.h"

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/attributes/fnrecreate.h"
#include "shell/api/fnrzbind.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "rzwindow_local.h"

namespace {

constexpr uint32_t kSysMenu = 0x80000;

// The copy with its new window takes over: the old engine storage and the
// old window's icons go first.
int32_t replace_window(obThis* C, FN_CTLDATA* rec, FN_CTLDATA* copy, bool grey, bool focus) {
  if (grey) fn_rz_grey_close(copy->window);
  if (OB_OBJECT* held = ob_get_inst_field(C, rec->object, fn_rz_storage_holder(rec))) ob_destroy_obinst(C, held);
  fn_rz_clear_icons(rec->window);
  // The copy shows the record's display resources on its new window.
  copy->font = rec->font;
  copy->large_icon = rec->large_icon;
  copy->small_icon = rec->small_icon;
  copy->background = rec->background;
  copy->cursor = rec->cursor;
  fn_recreate_take_over(C, rec, copy, focus);
  if (rec->owner_window) FN_WndTabOrder(C, rec->owner_window);
  if (rec->window && rec->object) fn_rz_attach_storage(C, rec);
  FN_CtlSubclass(C, rec);
  return 1;
}

}  // namespace

int32_t OBAPI FN_RowscriberReplace(obThis* C, FN_CTLDATA* rec, RZ_INSTANCE* engine_object) {
  if (!rec || !rec->window || !rec->object) return 0;
  FN_CTLDATA copy;
  if (!fn_recreate_reread(C, rec, &copy)) return 0;
  const bool grey = fn_rz_needs_system_menu(copy.style);
  if (grey) copy.style |= kSysMenu;
  const bool focus = fn_recreate_has_focus(rec->window);
  auto create = FN_RZ(C, rzCreateWindowEx);
  const FN_RTCONTEXT* rt = fn_rt_context(C);
  copy.window = create ? create(copy.ex_style, copy.class_name, copy.text, copy.style, copy.x, copy.y, copy.width,
                                copy.height, GetParent(rec->window),
                                (HMENU)(uintptr_t)GetWindowLongA(rec->window, GWL_ID),
                                rt ? rt->application_instance : nullptr, engine_object)
                       : nullptr;
  if (!copy.window) {
    FN_CtlFreeClassData(C, &copy);
    return 0;
  }
  return replace_window(C, rec, &copy, grey, focus);
}

int32_t OBAPI FN_RowscriberChange(obThis* C, OB_OBJECT* object, HWND window) {
  FN_CTLDATA* rec = window ? FN_CtlFromObj(C, object) : nullptr;
  if (!rec || !rec->window) return 0;
  FN_CTLDATA copy;
  if (!fn_recreate_reread(C, rec, &copy)) return 0;
  copy.window = window;
  return replace_window(C, rec, &copy, fn_rz_needs_system_menu(copy.style), fn_recreate_has_focus(rec->window));
}
