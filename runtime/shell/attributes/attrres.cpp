// The appliers of a control's display resources: its font, mouse pointer,
// background colour and icon, the drag icon of a drag in progress, and the
// repaint of a container's buttons after its colour changed.
#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fnrecreate.h"
#include "shell/toolbars/fnpicture.h"
#include "shell/api/fnrtctx.h"
#include "controls/api/kvshr.h"
#include "rd_local.h"
#include "wndfields_local.h"

// Brings a live control's font, cursor, brush and icons into line with its object. The appliers
// refresh the record or read one field into it, then run the matching fn_ctl_res_steps step, and
// the colour and icon ones repaint afterwards. FN_UpdDragIcon works on the runtime context instead
// and reaches the drag code only through these shared hooks, either of which may be null.
FN_ATTR_DRAG_HOOKS fn_attr_drag_hooks;

namespace {

void repaint(HWND window, bool erase) {
  InvalidateRect(window, nullptr, erase);
  UpdateWindow(window);
}

bool is_button(uint32_t id) { return id == KV_SYSCLASS_COMMANDBUTTON || id == KV_SYSCLASS_PICTUREBUTTON; }

}  // namespace

void OBAPI FN_UpdFont(obThis* C, FN_CTLDATA* rec) {
  FN_CtlRefresh(C, rec);
  fn_ctl_res_steps(C, rec, FN_RESSTEP_FONT);
}

void OBAPI FN_UpdPointer(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  fn_rd_pointer(C, rec->object, field, rec);
  fn_ctl_res_steps(C, rec, FN_RESSTEP_CURSOR);
}

void OBAPI FN_UpdRepaintButtons(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindow(child, GW_OWNER)) continue;
    const FN_CTLDATA* rec = FN_CtlFromWnd(child);
    if (!rec) continue;
    // Buttons are repainted without erasing. A drop-down is erased only when its two low style
    // bits equal CBS_SIMPLE, so a CBS_DROPDOWNLIST one is not.
    if (is_button(rec->class_id))
      repaint(child, false);
    else if (fn_is_dropdown_class(rec->class_id))
      repaint(child, (rec->style & 3) == CBS_SIMPLE);
  }
}

void OBAPI FN_UpdBackColor(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  rec->back_colour = fn_rd_word(C, rec->object, field);
  fn_ctl_res_steps(C, rec, FN_RESSTEP_BRUSH);
  if (rec->class_id == KV_SYSCLASS_WINDOW || rec->class_id == KV_SYSCLASS_USEROBJECT) FN_UpdRepaintButtons(rec->window);
  repaint(rec->window, true);
}

void OBAPI FN_UpdIcon(obThis* C, FN_CTLDATA* rec) {
  FN_CtlRefresh(C, rec);
  fn_ctl_res_steps(C, rec, FN_RESSTEP_ICON);
  if (IsIconic(rec->window)) repaint(rec->window, true);
}

void OBAPI FN_UpdDragIcon(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  // Only the cursor of a drag in progress follows the icon.
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (!rt || !rt->drag_window) return;
  // The old cursor is offered to the resource cache first; DestroyCursor is called only when
  // FN_ResRelease returns 0.
  if (HCURSOR old = rt->drag_cursor) {
    if (!FN_ResRelease(C, old)) DestroyCursor(old);
  }
  // Cleared before the hook is tested, so a drag without a loader does not keep the handle just
  // given up.
  rt->drag_cursor = nullptr;
  if (!fn_attr_drag_hooks.cursor_load) return;
  int32_t default_flag = 0;
  rt->drag_cursor = fn_attr_drag_hooks.cursor_load(C, rec->window, fn_rd_text(C, rec->object, field), &default_flag);
  if (fn_attr_drag_hooks.feedback_switch) fn_attr_drag_hooks.feedback_switch(rec->window, default_flag);
}
