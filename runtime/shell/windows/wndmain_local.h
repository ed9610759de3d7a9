// What the window code's own files share: the records' per-class data read
// by word, and the tests of a control window the keyboard may reach.
#ifndef KV_WNDMAIN_LOCAL_H
#define KV_WNDMAIN_LOCAL_H

#include "shell/api/fnactive.h"
#include "shell/api/fnctldata.h"
#include "fnmainwnd.h"

// The window messages of the runtime that redraw a frame's menu bar and
// destroy the menu in their long parameter, posted so that menus change
// after the message that changed them.
constexpr UINT kFnRedrawMenu = 0x80A, kFnDestroyMenu = 0x80B;

// A window's own run-time data; null without a record.
inline FN_WNDDATA* fn_wnd_data(const FN_CTLDATA* rec) { return rec ? (FN_WNDDATA*)rec->runtime_data : nullptr; }
inline FN_WNDDATA* fn_wnd_data_of(HWND window) { return fn_wnd_data(FN_CtlFromWnd(window)); }

// Word k (from 1) of a record's class data, 0 without class data.
inline uint32_t fn_class_word(const FN_CTLDATA* rec, uint32_t k) {
  return rec->class_data ? ((const uint32_t*)rec->class_data)[k - 1] : 0;
}
inline void fn_set_class_word(FN_CTLDATA* rec, uint32_t k, uint32_t value) {
  if (rec->class_data) ((uint32_t*)rec->class_data)[k - 1] = value;
}

// The toolbars of the window's frame (FN_OleFrameWindow) shown or hidden,
// when the frame has a toolbar manager: hidden while an OLE object below it
// is UI-active.
void fn_ole_show_frame_toolbars(HWND window, bool show);
// The session's Rowscriber in-place window, forgotten when it is no window
// any more; null when none.
HWND fn_rz_inplace_window(FN_RTCONTEXT* S);

// A radio button's group record.
inline FN_RADIOGROUP* fn_radio_data(const FN_CTLDATA* rec) {
  return rec && rec->class_id == KV_SYSCLASS_RADIOBUTTON ? (FN_RADIOGROUP*)rec->runtime_data : nullptr;
}

// A control window that has the visible style and is not disabled: the
// keyboard may move the focus to it (also before its window is shown).
inline bool fn_ctl_reachable(HWND window) {
  const uint32_t style = (uint32_t)GetWindowLongA(window, GWL_STYLE);
  return window && IsWindow(window) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// An open of a window on this thread (a window, a sheet, a hosted form). A
// window can end inside its own creation (its controls cannot be made, its
// open or activate event closes it), and its end releases the record with
// the object; the opener then must not touch the record again. Opens nest
// (an open event opens another window): each scope keeps the one it hides.
class FnWndOpenScope {
 public:
  explicit FnWndOpenScope(const FN_CTLDATA* rec);
  ~FnWndOpenScope();
  FnWndOpenScope(const FnWndOpenScope&) = delete;
  FnWndOpenScope& operator=(const FnWndOpenScope&) = delete;
  // The window's end released the record.
  bool released() const { return released_; }
  // Called by a window's end for the record it releases.
  static void note_released(const FN_CTLDATA* rec);

 private:
  const FN_CTLDATA* rec_;
  bool released_ = false;
  FnWndOpenScope* outer_;
};

// Frees the record of an open that did not leave a window, unless the
// window's end released it already.
void fn_wnd_free_unopened(obThis* C, FN_CTLDATA* rec, const FnWndOpenScope& scope);
// WM_HELP of a window: the help event of the control's or menu item's
// object the record names; true when it ran.
bool fn_wnd_help(HWND window, LPARAM lparam);

#endif
