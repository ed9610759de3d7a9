// Controls given the three-dimensional look: the class decides which
// procedure a control gets, the window keeps its earlier procedure and its
// class and border kind in properties, and the procedures draw the
// three-dimensional frames after the platform's.
#include <windows.h>

#include <strings.h>

#include "kvc3d.h"
#include "kvclook_local.h"
#include "controls/api/kvshr.h"
#include "osdraw.h"

namespace {

enum ClassKind : UINT {
  kEditKind = 16,
  kListBoxKind = 32,
  kComboBoxKind = 48,
  kButtonKind = 64,
  kOtherKind = 80,
  kComboLBoxKind = 96,
};
constexpr UINT kLowered = 5, kRaised = 6;
constexpr UINT kOwnerDrawButton = 11;
constexpr UINT kReframe = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED;
constexpr UINT kRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME;


bool class_is(HWND window, const char* name) {
  char cls[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  return strcasecmp(cls, name) == 0;
}

HWND child_of_class(HWND parent, const char* name) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (class_is(c, name)) return c;
  return nullptr;
}

// The procedure a control had before the look's: the one saved with it, or
// the system class's, saved from then on; none for other classes.
WNDPROC saved_proc(HWND window, const char* system_class) {
  WNDPROC saved = (WNDPROC)GetPropA(window, KVC_PROP_WNDPROC);
  if (saved == nullptr && system_class != nullptr) {
    WNDCLASSA wc;
    if (GetClassInfoA(nullptr, system_class, &wc)) {
      saved = wc.lpfnWndProc;
      SetPropA(window, KVC_PROP_WNDPROC, (HANDLE)saved);
    }
  }
  return saved;
}

// The three-dimensional frame on the window's own device context; on the
// old shell the scroll bars' sides get a raised edge and are left out.
void draw_frame(HWND window, UINT kind) {
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  HDC dc = GetWindowDC(window);
  if (!KVSHR_NewShell) {
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if (style & WS_VSCROLL) {
      osDrawEdge3D(dc, &r, OS_EDGE_RAISEDOUTER, OS_SIDE_TOP);
      r.right -= GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL) {
      osDrawEdge3D(dc, &r, OS_EDGE_RAISEDOUTER, OS_SIDE_LEFT);
      r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
  }
  if (kind == kLowered)
    osDrawEdge3D(dc, &r, OS_EDGE_SUNKENOUTER | OS_EDGE_SUNKENINNER, OS_SIDE_ALL);
  else
    osDrawEdge3D(dc, &r, OS_EDGE_RAISEDOUTER | OS_EDGE_RAISEDINNER, OS_EDGE_SOFT | OS_SIDE_ALL);
  ReleaseDC(window, dc);
}

// On the old shell the frame of kinds 5 and 6 takes a pixel of each side of
// the client area, and one more beside a scroll bar.
void shrink_client(HWND window, LPARAM lparam) {
  RECT* r = (RECT*)lparam;
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  InflateRect(r, -1, -1);
  if (style & WS_VSCROLL) --r->right;
  if (style & WS_HSCROLL) --r->bottom;
}

// What every control procedure does around the saved procedure: the frame
// after the platform's non-client painting when asked, the old shell's
// client area, and the properties gone with the window.
enum class FrameAfter { kNonClient, kEdit, kNone };

// saved is the control's earlier procedure (saved_proc's answer); shadows
// is false for a class that casts none (a button, kvc_casts_shadow), whose
// moves need not look.
LRESULT control_proc_of(WNDPROC saved, HWND window, UINT message, WPARAM wparam, LPARAM lparam, FrameAfter when,
                        bool shadows) {
  if (saved == nullptr) return 0;
  const bool moving = message == WM_MOVE || message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED;
  if (shadows && moving && kvc_casts_shadow(window)) kvc_shadow_moved(window);
  const LRESULT r = CallWindowProcA(saved, window, message, wparam, lparam);
  const bool old_shell = !KVSHR_NewShell;
  // The border kind, read after the procedure, only for the messages that use it.
  auto kind = [window] { return kvc_border(window) & 0x0F; };
  switch (message) {
    case WM_NCDESTROY:
      RemovePropA(window, KVC_PROP_WNDPROC);
      RemovePropA(window, KVC_PROP_BORDER);
      break;
    case WM_NCCALCSIZE: {
      const UINT k = kind();
      if (old_shell && (k == kLowered || k == kRaised)) shrink_client(window, lparam);
      break;
    }
    case WM_NCPAINT: {
      const UINT k = kind();
      if ((when == FrameAfter::kNonClient && (k == kRaised || (k == kLowered && old_shell))) ||
          (when == FrameAfter::kEdit && k == kRaised && !old_shell))
        draw_frame(window, k);
      break;
    }
    case WM_PAINT: {
      const UINT k = kind();
      if (when == FrameAfter::kEdit && old_shell && (k == kLowered || k == kRaised)) draw_frame(window, k);
      break;
    }
  }
  return r;
}

LRESULT control_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, const char* system_class,
                     FrameAfter when) {
  return control_proc_of(saved_proc(window, system_class), window, message, wparam, lparam, when, true);
}

struct Choice {
  UINT class_kind;
  WNDPROC proc;
  bool subclass;
  bool reset_size;
};

Choice choose(HWND window, bool flag, UINT* kind) {
  const bool old_shell = !KVSHR_NewShell;
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  if (class_is(window, "Edit") || class_is(window, "kvedit70"))
    return {kEditKind, KVC_EditProc3D, flag || old_shell, false};
  if (class_is(window, "ListBox")) return {kListBoxKind, KVC_ListBoxProc3D, flag || old_shell, flag || old_shell};
  if (class_is(window, "ComboBox")) return {kComboBoxKind, KVC_ComboBoxProc3D, flag || old_shell, false};
  if (class_is(window, "ComboLBox")) return {kComboLBoxKind, KVC_ComboLBoxProc3D, flag, false};
  if (class_is(window, "Button")) {
    if ((UINT)(style & 0x0F) == kOwnerDrawButton) {
      if (!flag) *kind = 0;
      return {kOtherKind, KVC_ButtonProc3D, flag || old_shell, false};
    }
    return {kButtonKind, KVC_ButtonProc3D, flag || old_shell, false};
  }
  return {kOtherKind, KVC_NormalProc3D, flag || (old_shell && (style & WS_BORDER)), false};
}

void install(HWND window, WNDPROC proc, UINT border) {
  if (GetPropA(window, KVC_PROP_WNDPROC) != nullptr) return;
  SetPropA(window, KVC_PROP_WNDPROC, (HANDLE)GetWindowLongA(window, GWL_WNDPROC));
  SetWindowLongA(window, GWL_WNDPROC, (LONG)proc);
  SetPropA(window, KVC_PROP_BORDER, (HANDLE)(UINT_PTR)border);
}

// A combo box's children that share its look.
void subclass_combo_children(HWND combo, bool flag, UINT kind, bool* reset_size) {
  const LONG type = GetWindowLongA(combo, GWL_STYLE) & 3;
  const bool simple = type == CBS_SIMPLE, drop_down = type == CBS_DROPDOWN;
  if (!KVSHR_NewShell && (simple || drop_down)) {
    if (HWND edit = child_of_class(combo, "Edit")) KVC_SubClass3D(edit, flag, kind);
    if (simple) *reset_size = true;
  }
  if (flag && simple)
    if (HWND list = child_of_class(combo, "ComboLBox")) KVC_SubClass3D(list, 1, KVSHR_NewShell ? kind : 0);
}
}  // namespace

void KVAPI KVC_SubClass3D(HWND window, UINT flag, UINT kind) {
  if (!flag) kind = kLowered;
  Choice c = choose(window, flag != 0, &kind);
  if (c.subclass) {
    install(window, c.proc, c.class_kind | (kind & 0x0F));
    if (c.class_kind == kComboBoxKind) subclass_combo_children(window, flag != 0, kind, &c.reset_size);
  }
  RECT r;
  GetWindowRect(window, &r);
  if (c.reset_size)
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, kReframe & ~SWP_NOSIZE);
  else
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kReframe);
  RedrawWindow(window, nullptr, nullptr, kRedraw);
}

void KVAPI KVC_SubClassMain3D(HWND window) {
  if (GetPropA(window, KVC_PROP_MAINPROC) != nullptr) return;
  SetPropA(window, KVC_PROP_MAINPROC, (HANDLE)GetWindowLongA(window, GWL_WNDPROC));
  SetWindowLongA(window, GWL_WNDPROC, (LONG)KVC_MainProc3D);
  SetPropA(window, KVC_PROP_SHADOW, (HANDLE)1);
}

void KVAPI KVC_SetBorder(HWND window, UINT kind) {
  if (kvc_casts_shadow(window)) kvc_shadow_moved(window);
  const UINT class_kind = kvc_border(window) & 0xF0;
  SetPropA(window, KVC_PROP_BORDER, (HANDLE)(UINT_PTR)(class_kind | (kind & 0x0F)));
  if (class_kind != kButtonKind) {
    SetWindowLongA(window, GWL_STYLE, (LONG)KVC_Style((DWORD)GetWindowLongA(window, GWL_STYLE), kind));
    SetWindowLongA(window, GWL_EXSTYLE, (LONG)KVC_StyleEx((DWORD)GetWindowLongA(window, GWL_EXSTYLE), kind));
  }
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kReframe);
  RedrawWindow(window, nullptr, nullptr, kRedraw | RDW_ALLCHILDREN);
}

UINT kvc_border(HWND control) { return (UINT)(UINT_PTR)GetPropA(control, KVC_PROP_BORDER); }

int KVAPI KVC_GetBorder(HWND window) { return (int)(kvc_border(window) & 0x0F); }

int KVAPI KVC_Get3DKind(HWND window) {
  HANDLE bits = GetPropA(window, KVC_PROP_BORDER);
  return bits ? (int)(UINT_PTR)bits : -1;
}

LRESULT KVAPI KVC_NormalProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return control_proc(window, message, wparam, lparam, nullptr, FrameAfter::kNonClient);
}

// On the old shell a list box of kind 5 or 6 keeps whole items and its
// frame in its height when it is resized.
LRESULT KVAPI KVC_ListBoxProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT r = control_proc(window, message, wparam, lparam, "listbox", FrameAfter::kNonClient);
  const UINT kind = kvc_border(window) & 0x0F;
  if (message == WM_WINDOWPOSCHANGING && !KVSHR_NewShell && (kind == kLowered || kind == kRaised) &&
      !(GetWindowLongA(window, GWL_STYLE) & LBS_NOINTEGRALHEIGHT)) {
    WINDOWPOS* pos = (WINDOWPOS*)lparam;
    const int item = (int)SendMessageA(window, LB_GETITEMHEIGHT, 0, 0);
    if (!(pos->flags & SWP_NOSIZE) && item > 0) pos->cy = (pos->cy / item) * item + 4;
  }
  return r;
}

LRESULT KVAPI KVC_ComboLBoxProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return control_proc(window, message, wparam, lparam, "combolbox", FrameAfter::kNonClient);
}

LRESULT KVAPI KVC_EditProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT r = control_proc(window, message, wparam, lparam, "edit", FrameAfter::kEdit);
  // On the old shell the edit of a simple combo box is underlined, from 8
  // pixels in.
  HWND parent = message == WM_PAINT && !KVSHR_NewShell ? GetParent(window) : nullptr;
  if (parent && class_is(parent, "ComboBox") && (GetWindowLongA(parent, GWL_STYLE) & 3) == CBS_SIMPLE) {
    RECT line;
    GetWindowRect(window, &line);
    OffsetRect(&line, -line.left, -line.top);
    line.left += 8;
    HDC dc = GetWindowDC(window);
    osDrawEdge2D(dc, &line, 0, OS_SIDE_BOTTOM | OS_DRAW_BLACK);
    ReleaseDC(window, dc);
  }
  return r;
}

LRESULT KVAPI KVC_ComboBoxProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT r = control_proc(window, message, wparam, lparam, "combobox", FrameAfter::kNone);
  if (kvc_combo_redraws_after(message) && IsWindow(window)) kvc_combo_frame(window);
  return r;
}

// Check boxes and radio buttons of the look's own kinds are painted by it.
// A group box paints its parent's shadows over itself after its own
// painting, and when it moves has them made again and paints itself anew.
LRESULT KVAPI KVC_ButtonProc3D(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC saved = saved_proc(window, "button");
  LRESULT r = 0;
  if (!(saved && kvc_button_message(window, message, wparam, lparam, saved, &r)))
    r = control_proc_of(saved, window, message, wparam, lparam, FrameAfter::kNone, false);
  // Only these messages concern a group box: the style is read for them alone.
  switch (message) {
    case WM_PAINT: {
      if (!kvc_is_group_box(window)) break;
      HDC dc = GetDC(window);
      kvc_shadow_over(window, dc);
      ReleaseDC(window, dc);
      break;
    }
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
      if (!kvc_is_group_box(window)) break;
      kvc_shadow_recompute(GetParent(window));
      InvalidateRect(window, nullptr, TRUE);
      break;
  }
  return r;
}
