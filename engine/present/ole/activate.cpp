// Opening an OLE object, and the in-place object's frame: its activation,
// its border, and the clicks outside its window that end it.
#include "present/api/rzscroll.h"
#include "ole_local.h"
#include "present/api/rzpresent.h"

extern "C" void rzOleActivate(RZ_INSTANCE* in, RZ_OLE_OBJ* object) {
  void* control = rzole::object_control(object);
  if (!control) return;
  const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  rzNotifyHost(in, 0x930);
  if (rzInstanceIsLive(in)) {
    RECT r{};
    rzBandObjectRect(in, &object->h, &r);
    const HWND parent = GetParent(in->window);
    MapWindowPoints(in->window, parent, reinterpret_cast<POINT*>(&r), 2);
    KVROI_ACTIVATE request{};
    request.window = parent;
    request.rect = r;
    if (KVROI_ControlActivate(control, &request) >= 0) {
      InvalidateRect(in->window, nullptr, TRUE);
      UpdateWindow(in->window);
    }
  }
  SetCursor(previous);
}

extern "C" int32_t rzOleClickOutside(RZ_INSTANCE* in, int32_t x, int32_t y) {
  const RZ_OLE_INFO* info = in->ole_info;
  if (!info || !info->active_object || !info->active_control) return 0;
  // The control asks in its container window's client coordinates: the
  // frame the object's site names as the container.
  POINT p{x, y};
  MapWindowPoints(in->window, rzole::object_frame(in), &p, 1);
  return KVROI_ControlPointInIPWindow(info->active_control, p.x, p.y) ? 0 : 1;
}

extern "C" void KVAPI rzOleIPactivate(HWND window, int32_t activated) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  const RZ_OLE_INFO* info = in ? in->ole_info : nullptr;
  if (!info || !info->active_object || !info->active_control) return;
  KVROI_ControlInPlaceWindowActivated(info->active_control, 0, activated);
}

extern "C" void KVAPI rzOleIPResize(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  const RZ_OLE_INFO* info = in ? in->ole_info : nullptr;
  if (!info || !info->active_object || !info->active_control) return;
  RECT border{};
  GetClientRect(info->top_level_frame ? GetParent(window) : rzOleFrameWindow(in, window), &border);
  KVROI_ControlInPlaceResizeBorder(info->active_control, info->top_level_frame ? 1 : 0, &border);
}
