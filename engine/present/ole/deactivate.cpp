// Ending the in-place activation of the control's active OLE object, at
// once or, when the object refuses for the moment, again on private
// message 1360.
#include "kvrzmsgs.h"
#include "ole_local.h"

extern "C" int32_t KVAPI rzOleDeactivate(HWND window, int32_t deferred, LPARAM value) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  RZ_OLE_INFO* info = in ? in->ole_info : nullptr;
  if (!info || !info->active_object) return 0;
  RZ_OLE_OBJ* object = info->active_object;
  void* control = rzole::object_control(object);
  if (!control) return 1;
  const int32_t answer = KVROI_ControlInPlaceDeactivate(control);
  if (answer < 0 && (int16_t)((uint32_t)answer >> 16) == KVROI_E_DEACTIVATE_LATER) {
    if (!deferred) PostMessageA(window, RZ_PM_OLEDEACTIVATE, reinterpret_cast<WPARAM>(window), value);
    return 0;
  }
  if (answer != 0) return 1;
  const HWND frame = rzOleFrameWindow(in, window);
  SetFocus(frame);
  DrawMenuBar(frame);
  info->active_object = nullptr;
  info->active_control = nullptr;
  object->ole_flags &= ~RZ_OLE_CHANGED;
  in->state2 &= ~RZ_SF2_OLE_INPLACE;
  return 1;
}

// The retry: once deactivated, the window the request named is closed.
extern "C" LRESULT rzPmOleDeactivate(RZ_INSTANCE*, HWND, WPARAM wparam, LPARAM lparam) {
  const HWND window = reinterpret_cast<HWND>(wparam);
  const HWND closing = reinterpret_cast<HWND>(lparam);
  if (rzOleDeactivate(window, 1, lparam) == 1 && closing) PostMessageA(closing, WM_CLOSE, 0, 0);
  return 0;
}
