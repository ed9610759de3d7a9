// Drag and drop between the visual objects of a process: a drag begins on
// a control, follows the pointer with the mouse captured, tells each window
// or control under the pointer that the drag entered, moves within, left or
// dropped on it, and ends with the drop, a cancel or the loss of capture.
#include <initializer_list>

#include "shell/api/fnactive.h"
#include "shell/attributes/fnattr.h"
#include "fndrag.h"
#include "shell/toolbars/fnpicture.h"
#include "commctrl.h"
#include "shell/api/fnrtctx.h"
#include "kvimagelist.h"
#include "core/api/otarglist.h"

namespace {

// Per thread: each session thread drags on its own.
thread_local bool not_droppable;     // the pointer was off a drop target at the last move
thread_local HWND current_target;    // told last
thread_local HWND entered_target;    // told enter last, and not yet leave

enum What { kEnter, kWithin, kLeave, kDrop };

// Notification codes by control kind: enter, within, leave, drop.
constexpr UINT kCodes[][4] = {
    {0, 0, 0, 0},         {19, 21, 20, 18},     {2561, 2563, 2562, 2560}, {21, 23, 22, 20},
    {1550, 1552, 1551, 1549}, {17, 19, 18, 16}, {22, 24, 23, 21},         {26, 28, 27, 25},
    {0, 0, 0, 0},         {32, 33, 34, 35},     {91, 93, 92, 90},         {91, 93, 92, 90},
    {91, 93, 92, 90},     {91, 93, 92, 90},     {91, 93, 92, 90},
};
// The window's own messages: enter, within, leave, drop.
constexpr UINT kWindowMessages[4] = {2050, 2052, 2051, 2049};

void tell(HWND target, What what) {
  const FN_CTLDATA* rec = FN_CtlFromWnd(target);
  if (!rec) return;
  if (rec->class_id == FN_CLASS_WINDOW) {
    SendMessageA(target, kWindowMessages[what], 0, 0);
    return;
  }
  if (rec->control_kind >= sizeof kCodes / sizeof kCodes[0] || !kCodes[rec->control_kind][what]) return;
  SendMessageA(GetParent(target), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(target), kCodes[rec->control_kind][what]),
               (LPARAM)target);
}

void clear(FN_RTCONTEXT* rt) {
  rt->drag_window = nullptr;
  rt->drop_target = nullptr;
}

// The window under a screen point with a control record, in this process.
HWND target_at(POINT at) {
  HWND w = WindowFromPoint(at);
  DWORD pid = 0;
  if (!w || (GetWindowThreadProcessId(w, &pid), pid != GetCurrentProcessId())) return nullptr;
  while (w && !FN_CtlFromWnd(w)) w = GetParent(w);
  return w;
}

POINT screen_point(HWND window, LPARAM position) {
  POINT p{(int16_t)LOWORD(position), (int16_t)HIWORD(position)};
  ClientToScreen(window, &p);
  return p;
}

// A list view drags the drag image of its focused item, or with several
// items selected the region of their icons and labels.
void list_view_feedback(FN_RTCONTEXT* rt, HWND view, POINT pointer) {
  const int focused = (int)SendMessageA(view, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED);
  if (SendMessageA(view, LVM_GETSELECTEDCOUNT, 0, 0) < 2) {
    POINT corner{};
    if (focused < 0) return;
    rt->drag_image_list = (void*)SendMessageA(view, LVM_CREATEDRAGIMAGE, (WPARAM)focused, (LPARAM)&corner);
    rt->hot_spot = POINT{pointer.x - corner.x, pointer.y - corner.y};
    return;
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int i = -1; (i = (int)SendMessageA(view, LVM_GETNEXTITEM, (WPARAM)i, LVNI_SELECTED)) >= 0;)
    for (int part : {LVIR_ICON, LVIR_LABEL}) {
      RECT r{part, 0, 0, 0};
      if (!SendMessageA(view, LVM_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) continue;
      HRGN piece = CreateRectRgnIndirect(&r);
      CombineRgn(region, region, piece, RGN_OR);
      DeleteObject(piece);
    }
  rt->drag_region = region;
}

// A tree view drags the drag image of its caret item. The image holds the
// item's icon before its text and ends where the text ends: the hot spot is
// the pointer's offset from the image's corner so placed, vertically from
// the text's top.
void tree_view_feedback(FN_RTCONTEXT* rt, HWND view, POINT pointer) {
  const HTREEITEM caret = (HTREEITEM)SendMessageA(view, TVM_GETNEXTITEM, TVGN_CARET, 0);
  if (!caret) return;
  KV_IMAGELIST image = (KV_IMAGELIST)SendMessageA(view, TVM_CREATEDRAGIMAGE, 0, (LPARAM)caret);
  if (!image) return;
  RECT text{};
  *(HTREEITEM*)&text = caret;
  SendMessageA(view, TVM_GETITEMRECT, TRUE, (LPARAM)&text);
  int32_t width = 0, height = 0;
  KVImageList_GetIconSize(image, &width, &height);
  rt->drag_image_list = image;
  rt->hot_spot = POINT{pointer.x - (text.right - width), pointer.y - text.top};
}

}  // namespace

void fn_drag_feedback(HWND window, int32_t state) {
  const FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (rt && rt->drag_image_list)
    fn_drag_image(window, state);
  else
    fn_drag_outline(window, state);
}

int32_t OBAPI FN_DragAutoCheck(HWND window) {
  const FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (rt && rt->drag_window && !rt->drop_in_progress) return 1;
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rec || !rec->control_kind || rec->control_kind == FN_KIND_DRAWING || rec->class_id == FN_CLASS_DATASTORE)
    return 0;
  return rec->drag_auto ? 1 : 0;
}

HCURSOR OBAPI FN_DragCursorLoad(obThis* C, HWND window, const char* name, int32_t* default_flag) {
  if (name && *name) {
    if (HICON cached = FN_ResCacheIcon(C, window, name)) {
      HICON copy = FN_ResCopyIcon(C, window, cached);
      FN_ResRelease(C, cached);
      if (copy) {
        *default_flag = 0;
        return (HCURSOR)copy;
      }
    }
  }
  *default_flag = 1;
  return FN_ResCacheCursor(C, window, "arrow!");
}

int32_t OBAPI FN_DragSetCursor(HWND target, const FN_CTLDATA* rec, POINT at) {
  const FN_RTCONTEXT* rt = FN_WndRtContext(target);
  if (!rec || !rt) {
    if (rt) SetCursor(rt->no_drop_cursor);
    return 1;
  }
  LRESULT hit = DefWindowProcA(target, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  if (rec->class_id == FN_CLASS_WINDOW ? IsIconic(target) != 0 : hit == HTNOWHERE) hit = HTCLIENT;
  SetCursor(hit == HTCLIENT ? rt->drag_cursor : rt->no_drop_cursor);
  return hit == HTCLIENT ? 0 : 1;
}

int32_t OBAPI FN_DragNotify(HWND window, const FN_CTLDATA* rec, int32_t state) {
  if (!rec && window) rec = FN_CtlFromWnd(window);
  if (!rec) {
    // No target: the one last entered hears leave once, and a return to it
    // counts as enter again.
    if (entered_target && entered_target != window) tell(entered_target, kLeave);
    entered_target = nullptr;
    current_target = nullptr;
    return 0;
  }
  What what = state == 3 ? kDrop : kLeave;
  if (state == -2) {
    entered_target = nullptr;
    what = kEnter;
  } else if (state == -1) {
    what = kWithin;
    if (window != current_target) {
      if (entered_target) tell(entered_target, kLeave);
      entered_target = nullptr;
      what = kEnter;
    }
  }
  current_target = window;
  tell(window, what);
  entered_target = current_target;
  return 1;
}

int32_t OBAPI FN_DragEnd(HWND window) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_window) return -1;
  obThis* C = FN_WndRt(rt->drag_window);
  if (GetCapture() == rt->drag_window) ReleaseCapture();
  const HCURSOR in_force = SetCursor(nullptr);
  if (rt->outline_pen || rt->drag_region || rt->drag_image_list) {
    if (in_force == rt->drag_cursor) fn_drag_feedback(rt->drag_window, FN_DRAGFB_HIDE);
    fn_drag_feedback(rt->drag_window, FN_DRAGFB_END);
    if (rt->outline_pen) DeleteObject(rt->outline_pen);
    if (rt->drag_region) DeleteObject(rt->drag_region);
    if (rt->drag_image_list) KVImageList_Destroy((KV_IMAGELIST)rt->drag_image_list);
    rt->outline_pen = nullptr;
    rt->drag_region = nullptr;
    rt->drag_image_list = nullptr;
  }
  if (rt->drag_cursor && (!C || !FN_ResRelease(C, rt->drag_cursor))) DestroyCursor(rt->drag_cursor);
  rt->drag_cursor = nullptr;
  if (rt->no_drop_cursor && C) FN_ResRelease(C, rt->no_drop_cursor);
  rt->no_drop_cursor = nullptr;
  return 1;
}

void OBAPI FN_DragCancelLost(HWND window) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_window || GetCapture() == rt->drag_window) return;
  FN_DragEnd(window);
  clear(rt);
}

void OBAPI FN_DragCancel(HWND window) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_window) return;
  FN_DragEnd(window);
  clear(rt);
}

int32_t OBAPI FN_DragBegin(HWND window, LPARAM position) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  obThis* C = FN_WndRt(window);
  FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!rt || !C || !rec) return -1;
  if (rt->drag_window) {
    if (GetCapture() == rt->drag_window) return -1;
    FN_DragEnd(window);
    clear(rt);
  }
  UpdateWindow(window);
  SetCapture(window);
  rt->drag_window = rt->drop_target = window;
  rt->drag_cursor = FN_DragCursorLoad(C, window, rec->drag_icon, &rt->default_drag_feedback);
  rt->no_drop_cursor = FN_ResCacheCursor(C, window, "nosymbol!");
  rt->drag_image_list = nullptr;
  rt->drag_region = nullptr;
  rt->outline_pen = nullptr;
  const POINT pointer{(int16_t)LOWORD(position), (int16_t)HIWORD(position)};
  if (rec->class_id == KV_SYSCLASS_LISTVIEW) list_view_feedback(rt, window, pointer);
  if (rec->class_id == KV_SYSCLASS_TREEVIEW) tree_view_feedback(rt, window, pointer);
  if (!rt->drag_image_list && !rt->drag_region)
    rt->outline_pen = CreatePen(PS_INSIDEFRAME, 2 * GetSystemMetrics(SM_CXBORDER), RGB(0x80, 0x80, 0x80));
  rt->start_point = screen_point(window, position);
  not_droppable = FN_DragSetCursor(window, rec, rt->start_point) != 0;
  if (rt->default_drag_feedback) {
    if (HWND frame = fn_drag_frame(window))
      RedrawWindow(frame, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    fn_drag_feedback(window, FN_DRAGFB_PREPARE);
    if (!not_droppable) fn_drag_feedback(window, FN_DRAGFB_SHOW);
  } else {
    // The drag icon alone shows the drag.
    HCURSOR arrow = FN_ResCacheCursor(C, window, "arrow!");
    SetCursor(arrow);
    fn_drag_feedback(window, FN_DRAGFB_PREPARE);
    SetCursor(not_droppable ? rt->no_drop_cursor : rt->drag_cursor);
    FN_ResRelease(C, arrow);
  }
  FN_DragNotify(window, rec, -2);
  return 1;
}

int32_t OBAPI FN_DragMove(HWND window, LPARAM position) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_window || rt->drop_in_progress) {
    not_droppable = false;
    return 0;
  }
  if (GetCapture() != rt->drag_window || rt->drag_window != window) {
    FN_DragEnd(window);
    clear(rt);
    return 0;
  }
  const POINT at = screen_point(window, position);
  HWND target = target_at(at);
  const FN_CTLDATA* rec = target ? FN_CtlFromWnd(target) : nullptr;
  const bool off = FN_DragSetCursor(target ? target : window, rec, at) != 0;
  if (!(off && not_droppable) && rt->default_drag_feedback) {
    const int32_t state = !off ? (not_droppable ? FN_DRAGFB_SHOW : FN_DRAGFB_MOVE) : FN_DRAGFB_HIDE;
    fn_drag_feedback(target ? target : window, state);
  }
  not_droppable = off;
  FN_DragNotify(target, rec, -1);
  rt->drop_target = rec ? target : nullptr;
  return 1;
}

int32_t OBAPI FN_DragDrop(HWND window) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_window || rt->drop_in_progress) return -1;
  HWND dragged = rt->drag_window, target = rt->drop_target;
  FN_DragEnd(window);
  rt->drag_window = dragged;
  rt->drop_target = target;
  if (target) {
    rt->drop_in_progress = 1;
    FN_DragNotify(target, nullptr, 3);
    rt->drop_in_progress = 0;
    rt->drop_target = nullptr;
  }
  rt->drag_window = nullptr;
  return 1;
}

void OBAPI FN_DragFeedbackSwitch(HWND window, int32_t default_flag) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_window) return;
  if (rt->default_drag_feedback && !default_flag) fn_drag_feedback(window, FN_DRAGFB_OFF);
  rt->default_drag_feedback = default_flag;
  POINT at;
  GetCursorPos(&at);
  HWND target = target_at(at);
  FN_DragSetCursor(target ? target : window, target ? FN_CtlFromWnd(target) : nullptr, at);
}

namespace {
constexpr uint16_t kDragObjectType = 16484, kObjectFlags = 0x0D00, kNullObject = 0x0D01;
}

OT_DATA_NODE fn_drag_source(obThis* C) {
  const FN_RTCONTEXT* rt = C ? fn_rt_context(C) : nullptr;
  const FN_CTLDATA* dragged = rt && rt->drag_window ? FN_CtlFromWnd(rt->drag_window) : nullptr;
  if (!dragged) return OT_DATA_NODE{0, kNullObject, kDragObjectType};
  if (!dragged->object) return OT_DATA_NODE{0, kNullObject, (uint16_t)dragged->class_id};
  return OT_DATA_NODE{(uint32_t)(uintptr_t)dragged->object, kObjectFlags, (uint16_t)dragged->class_id};
}

int32_t OBAPI fnDraggedObject(obThis* C, uint32_t) {
  const OT_DATA_NODE value = fn_drag_source(C);
  ot_set_return_val(C, &value);
  return 1;
}

int32_t OBAPI FN_DragControl(obThis* C, OB_OBJECT* object, int32_t* null) {
  int32_t mode_null = 0;
  const int32_t mode = ot_get_simple_intarg(C, &mode_null);
  if (mode_null && null) *null = 1;
  const FN_CTLDATA* rec = object && !mode_null ? FN_CtlFromObj(C, object) : nullptr;
  HWND window = rec ? rec->window : nullptr;
  if (!window) return -1;
  switch (mode) {
    case 0: {
      // The drag begins at the pointer, brought onto a visible control.
      POINT p;
      GetCursorPos(&p);
      RECT r;
      if (IsWindowVisible(window) && GetWindowRect(window, &r) && !PtInRect(&r, p)) {
        p.x = p.x < r.left ? r.left : p.x >= r.right ? r.right - 1 : p.x;
        p.y = p.y < r.top ? r.top : p.y >= r.bottom ? r.bottom - 1 : p.y;
        SetCursorPos(p.x, p.y);
      }
      ScreenToClient(window, &p);
      return FN_DragBegin(window, MAKELPARAM(p.x, p.y));
    }
    case 1: return FN_DragDrop(window);
    case 2: {
      if (FN_DragEnd(window) < 0) return -1;
      clear(FN_WndRtContext(window));
      return 1;
    }
    default: return -1;
  }
}

void fn_drag_install(void) { fn_attr_drag_hooks = {FN_DragCursorLoad, FN_DragFeedbackSwitch}; }
void fn_drag_remove(void) { fn_attr_drag_hooks = {}; }
