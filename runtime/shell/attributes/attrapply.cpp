// The shared appliers of attribute updates: each brings a control's record
// and window in line with the field just assigned.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnattr.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/ownerdraw/fnowner.h"
#include "shell/api/fnwndprocs.h"
#include "kvedit.h"
#include "ole/api/kvroicontrol.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "core/api/obclass.h"
#include "rd_local.h"
#include "core/api/rterror.h"
#include "sysfunc/api/sfwindow.h"

namespace {

void repaint(HWND window, bool erase) {
  InvalidateRect(window, nullptr, erase);
  UpdateWindow(window);
}

bool has_focus(HWND window) {
  HWND focus = GetFocus();
  return focus && (focus == window || IsChild(window, focus));
}

// With a place in the tab order the owner's order is built again; the
// focus that the control lost goes to the first control of it.
void retab(obThis* C, FN_CTLDATA* rec, bool move_focus) {
  if (rec->tab_order == 0) return;
  HWND first = FN_WndTabOrder(C, rec->owner_window);
  if (move_focus) SetFocus(first);
}

// The window data of the window that owns the control (a control inside a
// user object too).
FN_WNDDATA* owner_data(const FN_CTLDATA* rec) {
  FN_CTLDATA* owner = rec->owner_window ? FN_CtlFromWnd(rec->owner_window) : nullptr;
  return owner && owner->class_id == FN_CLASS_WINDOW ? static_cast<FN_WNDDATA*>(owner->runtime_data) : nullptr;
}

}  // namespace

void fn_attr_set_word(obThis* C, OB_OBJECT* o, uint32_t index, uint32_t value) {
  OT_DATA_NODE item{value, 0x0500, ob_get_field_type(C, o, index)};
  ob_set_field(C, o, index, &item);
}

void OBAPI FN_UpdVisible(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  const bool show = fn_rd_flag(C, rec->object, field);
  bool focused = false;
  if (show) {
    rec->style |= WS_VISIBLE;
    // Brought to the top of its siblings, as BringWindowToTop does.
    SetWindowPos(rec->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  } else {
    rec->style &= ~WS_VISIBLE;
    focused = has_focus(rec->window);
  }
  ShowWindow(rec->window, show ? SW_SHOW : SW_HIDE);
  UpdateWindow(rec->window);
  retab(C, rec, focused);
}

void OBAPI FN_UpdGeometry(obThis* C, FN_CTLDATA* rec, uint32_t first) {
  // The pixels the layout units give, and the units written back where the
  // pixels stand for other units.
  const int32_t width = rec->width, height = rec->height;
  fn_rd_geometry(C, rec->object, first, &rec->x);
  MoveWindow(rec->window, rec->x, rec->y, rec->width, rec->height, TRUE);
  // A resized picture loads its picture for the new size, a picture button
  // prepares its look again, an OLE control lays itself out again.
  if (rec->width != width || rec->height != height) {
    if (rec->class_id == KV_SYSCLASS_PICTURE || rec->class_id == KV_SYSCLASS_PICTUREHYPERLINK)
      FN_OwnerResize(C, rec);
    else if (rec->class_id == KV_SYSCLASS_PICTUREBUTTON)
      FN_OwnerInit(C, rec);
    else if (rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL && rec->runtime_data)
      KVROI_ControlSetResized(static_cast<void**>(rec->runtime_data)[0], 1);
  }
  repaint(rec->window, true);
}

void OBAPI FN_UpdTabOrder(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  rec->tab_order = fn_rd_int(C, rec->object, field);
  HWND first = FN_WndTabOrder(C, rec->owner_window);
  if (rec->tab_order == 0 && has_focus(rec->window)) SetFocus(first);
}

void OBAPI FN_UpdBringToTop(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  rec->bring_to_top = fn_rd_flag(C, rec->object, field);
  SetWindowPos(rec->window, rec->bring_to_top ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

void OBAPI FN_UpdTextColor(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  rec->text_colour = fn_rd_word(C, rec->object, field);
  repaint(rec->window, false);
}

void OBAPI FN_UpdEnabled(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  const bool enable = fn_rd_flag(C, rec->object, field);
  if (enable)
    rec->style &= ~WS_DISABLED;
  else
    rec->style |= WS_DISABLED;
  // A picture button's look follows the state.
  if (rec->class_id == KV_SYSCLASS_PICTUREBUTTON) FN_OwnerInit(C, rec);
  const bool focused = !enable && has_focus(rec->window);
  EnableWindow(rec->window, enable);
  retab(C, rec, focused);
}

void OBAPI FN_UpdText(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  const char* text = fn_rd_text(C, rec->object, field);
  if (rec->control_kind == FN_KIND_DROPDOWN) {
    // A drop-down list without an edit selects the matching item and keeps
    // its record's text.
    HWND edit = FN_FindChildByClass(rec->window, "edit");
    if (!edit) {
      SendMessageA(rec->window, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(text ? text : ""));
      return;
    }
    SetWindowTextA(edit, text ? text : "");
    rec->text = (char*)fn_rd_text(C, rec->object, field);
    UpdateWindow(edit);
    return;
  }
  if (rec->class_id == KV_SYSCLASS_EDITMASK) {
    // The field shows the value the text gives, formatted by its mask.
    KVE_FmtSetDataString(rec->window, text);
    rec->text = (char*)fn_rd_text(C, rec->object, field);
    return;
  }
  SetWindowTextA(rec->window, text ? text : "");
  // The window's change notification may have written the field again:
  // the record keeps the field's text as it is now.
  rec->text = (char*)fn_rd_text(C, rec->object, field);
  UpdateWindow(rec->window);
}

void OBAPI FN_UpdCheck(obThis* C, FN_CTLDATA* rec, uint32_t field, int32_t third_state) {
  const bool state = fn_rd_flag(C, rec->object, field);
  // An automatic radio button checked takes its group's other automatic
  // buttons off.
  if (rec->class_id == KV_SYSCLASS_RADIOBUTTON && state) FN_RadioGroupCheck(rec->window);
  SendMessageA(rec->window, BM_SETCHECK, !state ? BST_UNCHECKED : third_state ? BST_INDETERMINATE : BST_CHECKED, 0);
}

void OBAPI FN_UpdLimit(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  uint32_t value = fn_rd_word(C, rec->object, field) & 0xFFFF;
  if (rec->control_kind == FN_KIND_DROPDOWN) {
    SendMessageA(rec->window, CB_LIMITTEXT, value, 0);
    return;
  }
  if (value > 32768) value = 32768;
  SendMessageA(rec->window, EM_LIMITTEXT, value, 0);
}

namespace {

uint32_t cancel_field(const FN_CTLDATA* rec) { return rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL ? 24 : 22; }

// A button's default look: a command button's push style, a picture
// button's flag in its class data; repainted.
void default_look(FN_CTLDATA* rec, bool on) {
  if (!rec) return;
  if (rec->class_id == KV_SYSCLASS_PICTUREBUTTON) {
    if (rec->class_data) static_cast<uint32_t*>(rec->class_data)[0] = on;
  } else if (rec->class_id == KV_SYSCLASS_COMMANDBUTTON) {
    rec->style = on ? rec->style | BS_DEFPUSHBUTTON : rec->style & ~(uint32_t)BS_DEFPUSHBUTTON;
    SendMessageA(rec->window, BM_SETSTYLE, rec->style & 0xFFFF, TRUE);
  }
  repaint(rec->window, true);
}

// The current default button's look goes, and its object's default field.
void drop_current_default(obThis* C, FN_WNDDATA* owner) {
  FN_CTLDATA* current = owner->current_default ? FN_CtlFromWnd(owner->current_default) : nullptr;
  if (!current) return;
  if (current->object) fn_attr_set_word(C, current->object, FNF_COMMANDBUTTON_DEFAULT, 0);
  default_look(current, false);
}

}  // namespace

void OBAPI FN_UpdCancel(obThis* C, HWND window) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  FN_WNDDATA* owner = rec ? owner_data(rec) : nullptr;
  if (!owner) return;
  if (fn_rd_flag(C, rec->object, cancel_field(rec))) {
    HWND before = owner->cancel_button;
    owner->cancel_button = window;
    FN_CTLDATA* other = before && before != window ? FN_CtlFromWnd(before) : nullptr;
    if (other && other->object) fn_attr_set_word(C, other->object, cancel_field(other), 0);
  } else if (owner->cancel_button == window) {
    owner->cancel_button = nullptr;
  }
}

void OBAPI FN_UpdDefault(obThis* C, FN_CTLDATA* rec) {
  FN_WNDDATA* owner = owner_data(rec);
  if (!owner) return;
  if (!fn_rd_flag(C, rec->object, FNF_COMMANDBUTTON_DEFAULT)) {
    if (owner->default_button == rec->window) {
      drop_current_default(C, owner);
      owner->default_button = owner->current_default = nullptr;
    }
    default_look(rec, false);
    return;
  }
  if (owner->default_button && owner->default_button != rec->window) drop_current_default(C, owner);
  owner->default_button = owner->current_default = rec->window;
  default_look(rec, true);
}

void OBAPI FN_UpdNotSupported(obThis* C, OB_OBJECT* instance, uint32_t field) {
  // "class.field", or the class alone for an index past its fields; each
  // part at most 255 characters.
  char text[512] = "";
  const char* cls = ob_get_obinst_class_name(C, instance);
  strncat(text, cls ? cls : "", 255);
  OB_RUNTIME_CLASS* rc = nullptr;
  instance->get_runtime_class(&rc);
  uint32_t count = 0;
  int status = 0;
  OB_FIELD_INFO* info =
      rc ? ob_get_type_field_info(C, rc->group, rc->class_id, &count, &status, 1) : nullptr;
  if (info && field < count && info[field].name) {
    strcat(text, ".");
    strncat(text, (const char*)(uintptr_t)info[field].name, 255);
  }
  if (info) kvstg_fee(ob_pool(C), info);
  _rt_formatted_error(C, RT_ERR_FIELD_ASSIGN, text);
}
