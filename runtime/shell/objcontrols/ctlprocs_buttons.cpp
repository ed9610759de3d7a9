// The window procedures of the controls made of buttons: check boxes and
// radio buttons keep their check state in their objects, static texts
// their text, group boxes answer hit tests, and every one of them follows
// the skeleton of the control procedures.
#include <string.h>

#include "ctlprocs_local.h"
#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "shell/windows/fnmainwnd.h"
#include "shell/ownerdraw/fnowner.h"
#include "core/api/fnsysevt.h"
#include "shell/api/fnwindow.h"
#include "shell/api/fnwndprocs.h"
#include "core/api/obfield.h"
#include "winbtn.h"

namespace {

constexpr uint16_t kButtonFocus = 16;
constexpr FnCtlFamily kButtons{FN_PROC_BUTTON, FN_SYSEVT_USER_BUTTON, kButtonFocus};
constexpr FnCtlFamily kGroupBoxes{FN_PROC_GROUPBOX, FN_SYSEVT_USER_BUTTON, kButtonFocus};

// A static text's text, from the window's text to its object's text field.
void store_static_text(HWND window, const char* text) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  obThis* C = FN_WndRt(window);
  if (!rec || !C || !rec->object) return;
  char* copy = ob_dup_string(C, text ? text : "");
  if (!copy) return;
  OT_DATA_NODE value{(uint32_t)(uintptr_t)copy, OB_FLD_FLAGS_STRING, OT_STRING};
  ob_set_field_handing_over(C, rec->object, FNF_STATICTEXT_TEXT, &value);
}

// The radio groups of the parent of a control that moved, once the control
// is one of the parent's.
void regroup(HWND control) {
  if (FN_CtlFromWnd(control)) FN_RadioGroupBuild(GetParent(control));
}

}  // namespace

LRESULT CALLBACK FN_CheckBoxWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == BM_SETCHECK) {
    fn_ctl_set_bool(window, FNF_CHECKBOX_CHECKED, wparam == BST_CHECKED);
    fn_ctl_set_bool(window, FNF_CHECKBOX_THIRDSTATE, wparam == BST_INDETERMINATE);
  }
  return fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
}

// A radio button that gains the focus unchecked and not automatic is
// checked for the length of the default handling, so that the focus alone
// does not click it; its object keeps the state it had. A moved one groups
// its parent's radio buttons again.
LRESULT CALLBACK FN_RadioButtonWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == BM_SETCHECK) fn_ctl_set_bool(window, FNF_RADIOBUTTON_CHECKED, wparam != BST_UNCHECKED);
  const FN_CTLDATA* rec = message == WM_SETFOCUS ? FN_CtlFromWnd(window) : nullptr;
  const bool held_checked = rec && rec->object &&
                            !ob_get_ulong_field(rec->owner_ctx, rec->object, FNF_RADIOBUTTON_AUTOMATIC) &&
                            SendMessageA(window, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
  WNDPROC button = FN_CtlProcSlot(FN_PROC_BUTTON);
  if (held_checked) CallWindowProcA(button, window, BM_SETCHECK, BST_CHECKED, 0);
  const LRESULT result = fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
  if (held_checked && IsWindow(window)) CallWindowProcA(button, window, BM_SETCHECK, BST_UNCHECKED, 0);
  if (message == WM_MOVE) regroup(window);
  return result;
}

namespace {

// The window data of the window a button is on, when that window has a
// default button of its own.
FN_WNDDATA* default_data(const FN_CTLDATA* rec) {
  const FN_CTLDATA* owner = rec ? FN_CtlFromWnd(rec->owner_window) : nullptr;
  FN_WNDDATA* data = owner && owner->class_id == KV_SYSCLASS_WINDOW ? (FN_WNDDATA*)owner->runtime_data : nullptr;
  return data && IsWindow(data->default_button) ? data : nullptr;
}

bool is_push_button(const FN_CTLDATA* rec) {
  return rec && (rec->class_id == KV_SYSCLASS_COMMANDBUTTON || rec->class_id == KV_SYSCLASS_PICTUREBUTTON);
}

// The button drawn and kept as its window's current default, or not.
void mark_default(HWND button, bool is_default) {
  if (!IsWindow(button)) return;
  SendMessageA(button, BM_SETSTYLE, is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  fn_ctl_set_bool(button, FNF_COMMANDBUTTON_DEFAULT, is_default);
}

void move_default(FN_WNDDATA* data, HWND to) {
  if (data->current_default == to) return;
  mark_default(data->current_default, false);
  mark_default(to, true);
  data->current_default = to;
}

// Focus on a command or picture button makes it its window's default
// button while the window has one; focus leaving it for anything but such a
// button of the same window gives the window its own default button back.
void default_follows_focus(HWND button, UINT message, WPARAM wparam) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(button);
  FN_WNDDATA* data = default_data(rec);
  if (!data) return;
  if (message == WM_SETFOCUS) return move_default(data, button);
  const FN_CTLDATA* next = wparam ? FN_CtlFromWnd((HWND)wparam) : nullptr;
  if (!is_push_button(next) || next->owner_window != rec->owner_window) move_default(data, data->default_button);
}

}  // namespace

// UNFINISHED: palettes come with the pictures' palettes.
LRESULT CALLBACK FN_CommandButtonWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) default_follows_focus(window, message, wparam);
  // Only a picture button's timer and double click need its record first.
  const bool timer = message == WM_TIMER && wparam == FN_OWNER_ANIMATION_TIMER;
  FN_CTLDATA* rec = timer || message == WM_LBUTTONDBLCLK ? FN_CtlFromWnd(window) : nullptr;
  const bool picture = rec && rec->class_id == KV_SYSCLASS_PICTUREBUTTON;
  if (timer && picture) {
    FN_AnimatedPictureTick(rec);
    return 0;
  }
  // An owner-drawn button takes a double click as a press and release.
  if (message == WM_LBUTTONDBLCLK && picture) {
    SendMessageA(window, BM_SETSTATE, 1, 0);
    SendMessageA(window, BM_SETSTATE, 0, 0);
  }
  return fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
}


LRESULT CALLBACK FN_StaticTextWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (fn_link_help(window, rec, message, wparam)) return 0;
  switch (message) {
    case WM_NCPAINT: {
      const LRESULT result = fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
      if (rec) FN_StaticTextNCPaint(rec);
      return result;
    }
    case WM_ENABLE:
      if (wparam && rec && rec->class_data && ((const FN_STATICDATA*)rec->class_data)->disabled_look)
        InvalidateRect(window, nullptr, TRUE);
      break;
    case WM_ERASEBKGND:
      if (FN_CtlEraseBkgnd(window, (HDC)wparam)) return 1;
      break;
    case WM_SETTEXT: {
      store_static_text(window, (const char*)lparam);
      const LRESULT result = fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
      InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_GETTEXT:
      if (rec && rec->text && wparam) {
        const size_t n = strnlen(rec->text, wparam - 1);
        memcpy((char*)lparam, rec->text, n);
        ((char*)lparam)[n] = 0;
        return (LRESULT)n;
      }
      break;
    case WM_GETTEXTLENGTH:
      if (rec && rec->text) return (LRESULT)strlen(rec->text);
      break;
    default: break;
  }
  return fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
}

// UNFINISHED: palettes come with the pictures' palettes.
LRESULT CALLBACK FN_PictureWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (fn_link_help(window, rec, message, wparam)) return 0;
  if (message == WM_TIMER && wparam == FN_OWNER_ANIMATION_TIMER) {
    if (rec) FN_AnimatedPictureTick(rec);
    return 0;
  }
  return fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
}

// A moved or sized group box groups its parent's radio buttons again; the
// focus it gains goes on to its group's radio button.
LRESULT CALLBACK FN_GroupBoxWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 1;
    case WM_NCHITTEST: {
      const LRESULT hit = fn_ctl_event_path(kGroupBoxes, window, message, wparam, lparam);
      return hit == HTTRANSPARENT ? HTCLIENT : hit;
    }
    case WM_ERASEBKGND:
      if (FN_CtlEraseBkgnd(window, (HDC)wparam)) return 1;
      break;
    case WM_MOVE:
    case WM_SIZE:
    case WM_SETFOCUS: {
      const LRESULT result = fn_ctl_skeleton(kGroupBoxes, window, message, wparam, lparam);
      if (message == WM_SETFOCUS)
        FN_GroupBoxFocus(window);
      else
        regroup(window);
      return result;
    }
    default: break;
  }
  return fn_ctl_skeleton(kGroupBoxes, window, message, wparam, lparam);
}

LRESULT CALLBACK FN_GraphWnd(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) return 0;
  return fn_ctl_skeleton(kButtons, window, message, wparam, lparam);
}
