// The rules an OLE object's site and its notification callback share: the
// repaint request, the in-place frame, the position and clipping
// rectangles and the border space.
#include "ole_local.h"

namespace rzole {

namespace {

bool holds_activex(RZ_OLE_OBJ* object) {
  int32_t ocx = 0;
  KVROI_ControlGetIsOCX(object_control(object), &ocx);
  return ocx != 0;
}

// Whether the clipping rectangle leaves out the frame's outermost pixels:
// a sizetodisplay document active in place, whose window the border space
// places 1 pixel beyond its tools on each side.
bool clipped_inside_frame(RZ_OLE_OBJ* object) {
  return (object->h.flags & RZ_OBJF_SIZE_TO_DISPLAY) && (object->instance->state2 & RZ_SF2_OLE_INPLACE) &&
         !holds_activex(object);
}

}  // namespace

void* object_control(const RZ_OLE_OBJ* object) {
  return object->item_count && object->items && object->items[0] ? object->items[0]->control : nullptr;
}

void object_repaint(RZ_OLE_OBJ* object) {
  const HWND window = object->instance->window;
  if (IsWindowVisible(window) && !(object->ole_flags & RZ_OLE_PAINTING)) InvalidateRect(window, nullptr, TRUE);
}

HWND object_frame(RZ_INSTANCE* in) {
  const RZ_OLE_INFO* info = info_of(in);
  if (info && info->top_level_frame) return GetParent(in->window);
  return rzOleFrameWindow(in, in->window);
}

RECT object_position(RZ_OLE_OBJ* object) {
  RECT r{};
  if (object->items && object->items[0]) r = object->items[0]->rect;
  // A document's in-place window is a child of the frame (the container
  // window the object's site answers), so its place is the item's
  // rectangle in the frame's coordinates; an ActiveX control's window lies
  // in the control window and keeps the item's rectangle.
  if (holds_activex(object)) return r;
  RZ_INSTANCE* in = object->instance;
  const HWND frame = object_frame(in);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  for (POINT& p : corners) {
    ClientToScreen(in->window, &p);
    ScreenToClient(frame, &p);
  }
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

RECT object_clip(RZ_OLE_OBJ* object) {
  RECT r{};
  GetClientRect(object_frame(object->instance), &r);
  if (clipped_inside_frame(object)) InflateRect(&r, -1, -1);
  return r;
}

int32_t object_border_space(RZ_OLE_OBJ* object, const RECT* widths) {
  RZ_INSTANCE* in = object->instance;
  const RZ_OLE_INFO* info = info_of(in);
  const HWND frame = rzOleFrameWindow(in, in->window);
  RECT client{};
  GetClientRect(frame, &client);
  if (!info || !info->top_level_frame) {
    // Does the border fit between the control window and the frame's edges?
    RECT w{};
    GetWindowRect(in->window, &w);
    POINT corners[2] = {{w.left, w.top}, {w.right, w.bottom}};
    for (POINT& p : corners) ScreenToClient(frame, &p);
    const bool fits = corners[0].y - client.top >= widths->top && corners[0].x - client.left >= widths->left &&
                      client.right - corners[1].x >= widths->right && client.bottom - corners[1].y >= widths->bottom;
    return fits ? 0 : 1;
  }
  if (!info->inplace_window) return 0;
  int x = client.left + widths->left, y = client.top + widths->top;
  int width = client.right - widths->left - widths->right, height = client.bottom - widths->top - widths->bottom;
  if (!holds_activex(object)) {
    --x;
    --y;
    width += 2;
    height += 2;
  }
  SetWindowPos(info->inplace_window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

}  // namespace rzole

extern "C" HWND rzOleFrameWindow(RZ_INSTANCE*, HWND window) {
  HWND frame = window;
  while (frame && (GetWindowLongA(frame, GWL_STYLE) & WS_CHILD)) {
    const HWND parent = GetParent(frame);
    if (!parent) break;
    frame = parent;
  }
  return frame;
}
