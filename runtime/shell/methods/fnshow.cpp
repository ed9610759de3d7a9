// The methods that place an open window or control: Move and Resize (in
// script units), SetPosition in the z-order, SetFocus and the global
// GetFocus, SetRedraw, and the pointer position over the object.
#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/ownerdraw/fndrawobj.h"
#include "shell/ownerdraw/fnowner.h"
#include "fnscript_local.h"
#include "shell/api/fnshow.h"
#include "shell/api/fnwindow.h"
#include "ole/api/kvroicontrol.h"
#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "core/api/otarglist.h"

namespace {

constexpr uint32_t kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;

// Two integer arguments converted from script units to pixels.
struct Pixels {
  int32_t x = 0, y = 0;
  bool null = false;
};

Pixels next_pixels(obThis* C) {
  int32_t null_x = 0, null_y = 0;
  const int16_t x = ot_get_intarg(C, &null_x);
  const int16_t y = ot_get_intarg(C, &null_y);
  return {FN_ConvertUnits(x, FN_UNITS_TO_PIXELS_X), FN_ConvertUnits(y, FN_UNITS_TO_PIXELS_Y), null_x || null_y};
}

// The method's object record and its two pixel arguments; false when the
// answer is given already (null, or -1 without a record).
bool placement_args(obThis* C, FN_CTLDATA** rec, Pixels* p) {
  bool null = false;
  *rec = fn_this_record(C, &null);
  *p = next_pixels(C);
  if (null || p->null) {
    fn_return_int(C, -1, true);
    return false;
  }
  if (!*rec) {
    fn_return_int(C, -1, false);
    return false;
  }
  return true;
}

bool is_drawing(const FN_CTLDATA* rec) { return rec->control_kind == FN_KIND_DRAWING; }

bool is_picture(uint32_t id) { return id == KV_SYSCLASS_PICTURE || id == KV_SYSCLASS_PICTUREHYPERLINK; }

// After a control's new size: its own look follows, then it is repainted.
void control_resized(obThis* C, FN_CTLDATA* rec, int32_t width, int32_t height) {
  if (is_picture(rec->class_id)) {
    rec->width = width;
    rec->height = height;
    FN_OwnerResize(C, rec);
  } else if (rec->class_id == KV_SYSCLASS_PICTUREBUTTON) {
    FN_OwnerInit(C, rec);
  } else if (rec->class_id == KV_SYSCLASS_OLECUSTOMCONTROL && rec->runtime_data) {
    KVROI_ControlSetResized(static_cast<void**>(rec->runtime_data)[0], 1);
  }
  InvalidateRect(rec->window, nullptr, TRUE);
  UpdateWindow(rec->window);
}

// Whether the window is the control's window or one of its children.
bool holds(HWND control, HWND window) { return window && (window == control || IsChild(control, window)); }

// A window answer found by its handle among the active records, typed by
// the record's class; null of class graphicobject when none.
void return_object_of(obThis* C, HWND window) {
  const FN_CTLDATA* rec = nullptr;
  for (HWND at = window; at && !rec; at = GetParent(at)) rec = FN_ActiveFindWnd(C, at);
  if (rec && rec->object) {
    const OT_DATA_NODE item{(uint32_t)(uintptr_t)rec->object, 0x0D00, (uint16_t)rec->class_id};
    ot_set_return_val(C, &item);
    return;
  }
  const OT_DATA_NODE none{0, 0x0D01, (uint16_t)KV_SYSCLASS_GRAPHICOBJECT};
  ot_set_return_val(C, &none);
}

int32_t pointer(obThis* C, bool x) {
  bool null = false;
  const FN_CTLDATA* rec = fn_this_record(C, &null);
  if (null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  int16_t answer = -1;
  POINT at;
  if (rec && rec->window && GetCursorPos(&at) && ScreenToClient(rec->window, &at))
    answer = (int16_t)(x ? FN_ConvertUnits(at.x, FN_PIXELS_TO_UNITS_X) : FN_ConvertUnits(at.y, FN_PIXELS_TO_UNITS_Y));
  fn_return_int(C, answer, false);
  return 1;
}

}  // namespace

FN_CTLDATA* fn_this_record(obThis* C, bool* null) {
  OB_OBJECT* object = fn_this_object(C, null);
  return object ? FN_CtlFromObj(C, object) : nullptr;
}

FN_WNDDATA* fn_window_data(const FN_CTLDATA* rec) {
  return rec && rec->class_id == KV_SYSCLASS_WINDOW ? (FN_WNDDATA*)rec->runtime_data : nullptr;
}

int32_t OBAPI fnMove(obThis* C, uint32_t) {
  FN_CTLDATA* rec = nullptr;
  Pixels p;
  if (!placement_args(C, &rec, &p)) return 1;
  if (is_drawing(rec)) {
    FN_DrawObjMove(C, rec, p.x, p.y, 0);
  } else if (IsZoomed(rec->window)) {
    fn_return_int(C, -1, false);
    return 1;
  } else {
    rec->x = p.x;
    rec->y = p.y;
    SetWindowPos(rec->window, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fn_return_int(C, 1, false);
  return 1;
}

int32_t OBAPI fnResize(obThis* C, uint32_t) {
  bool null = false;
  OB_OBJECT* object = fn_this_object(C, &null);
  FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
  int32_t null_w = 0, null_h = 0;
  const int16_t width = ot_get_intarg(C, &null_w), height = ot_get_intarg(C, &null_h);
  if (null || null_w || null_h) {
    fn_return_int(C, -1, true);
    return 1;
  }
  if (!rec) {
    fn_return_int(C, -1, false);
    return 1;
  }
  // A drop-down list keeps its size in script units in its own fields.
  if (fn_is_dropdown_class(rec->class_id)) {
    ob_set_int_field(C, object, FNF_DRAGOBJECT_WIDTH, width);
    ob_set_int_field(C, object, FNF_DRAGOBJECT_HEIGHT, height);
  }
  const int32_t w = FN_ConvertUnits(width, FN_UNITS_TO_PIXELS_X), h = FN_ConvertUnits(height, FN_UNITS_TO_PIXELS_Y);
  int16_t answer = 1;
  RECT now;
  if (is_drawing(rec)) {
    FN_DrawObjResize(C, rec, w, h, 0);
  } else if (IsZoomed(rec->window) || IsIconic(rec->window)) {
    answer = -1;
  } else if (GetWindowRect(rec->window, &now) && now.right - now.left == w && now.bottom - now.top == h) {
    // Already that size: nothing is sent.
  } else {
    SetWindowPos(rec->window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (rec->class_id != KV_SYSCLASS_WINDOW) control_resized(C, rec, w, h);
  }
  fn_return_int(C, answer, false);
  return 1;
}

int32_t OBAPI fnSetPosition(obThis* C, uint32_t argc) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  int32_t null_position = 0;
  const int32_t position = ot_get_simple_intarg(C, &null_position);
  HWND after = (HWND)(intptr_t)(int16_t)position;
  bool null_object = false;
  if (argc > 1) {
    uint32_t object = 0;
    int32_t flag = 0;
    ot_get_obinstarg(C, &object, &flag);
    null_object = flag != 0;
    const FN_CTLDATA* behind = object && !flag ? FN_CtlFromObj(C, (OB_OBJECT*)(uintptr_t)object) : nullptr;
    if (position == FN_SETPOS_BEHIND && behind) after = behind->window;
  }
  if (null || null_position || null_object) {
    fn_return_int(C, -1, true);
    return 1;
  }
  const bool standard = after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
  const FN_WNDDATA* data = fn_window_data(rec);
  // Topmost or not applies to windows that stand on their own.
  const bool topmost = after == HWND_TOPMOST || after == HWND_NOTOPMOST;
  int16_t answer = -1;
  if (rec && (standard || IsWindow(after)) &&
      !(topmost && (!data || data->kind == FN_WND_CHILD || data->kind == FN_WND_SHEET)))
    answer = SetWindowPos(rec->window, after, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE) ? 1 : -1;
  fn_return_int(C, answer, false);
  return 1;
}

int32_t OBAPI fnSetFocus(obThis* C, uint32_t) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  if (null) {
    fn_return_int(C, -1, true);
    return 1;
  }
  int16_t answer = -1;
  if (rec && rec->window) {
    if (FN_WNDDATA* enclosing = fn_window_data(FN_CtlFromWnd(rec->owner_window)))
      enclosing->focus_control = rec->window;
    SetFocus(rec->window);
    answer = holds(rec->window, GetFocus()) ? 1 : -1;
  }
  fn_return_int(C, answer, false);
  return 1;
}

int32_t OBAPI fnGetFocus(obThis* C, uint32_t) {
  return_object_of(C, GetFocus());
  return 1;
}

int32_t OBAPI fnSetRedraw(obThis* C, uint32_t) {
  bool null = false;
  FN_CTLDATA* rec = fn_this_record(C, &null);
  int32_t null_flag = 0;
  const int32_t redraw = ot_get_simple_intarg(C, &null_flag);
  if (null || null_flag) {
    fn_return_int(C, -1, true);
    return 1;
  }
  int16_t answer = -1;
  if (rec && rec->window && (rec->style & WS_VISIBLE)) {
    SendMessageA(rec->window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    if (redraw) RedrawWindow(rec->window, nullptr, nullptr, kRedrawAll);
    answer = 1;
  }
  fn_return_int(C, answer, false);
  return 1;
}

int32_t OBAPI fnPointerX(obThis* C, uint32_t) { return pointer(C, true); }

int32_t OBAPI fnPointerY(obThis* C, uint32_t) { return pointer(C, false); }

void fn_return_window(obThis* C, HWND window) {
  const FN_CTLDATA* rec = window ? FN_ActiveFindWnd(C, window) : nullptr;
  const OT_DATA_NODE item{rec ? (uint32_t)(uintptr_t)rec->object : 0u, 0x0D00, (uint16_t)KV_SYSCLASS_WINDOW};
  ot_set_return_val(C, &item);
}
