// What the engine reaches of the window layer: the window behind a script
// object, the hit test of the drag events and the data-store notification
// callback.
#include "shell/api/fnactive.h"
#include "shell/api/fnrzbind.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "shell/api/fnwindow.h"

HWND OBAPI FN_RZGetHandle(obThis* C, OB_OBJECT* object) {
  if (!object) return nullptr;
  switch (ob_get_obinst_system_class(C, object) & 0xFFFF) {
    case KV_SYSCLASS_ROWSCRIBER:
    case KV_SYSCLASS_DATASTORE: {
      const FN_CTLDATA* rec = FN_CtlFromObj(C, object);
      return rec ? rec->window : nullptr;
    }
    case KV_SYSCLASS_ROWSCRIBERCHILD: {
      // The window getchild stored. Once that window is gone the child
      // answers as one without a control: a stale handle reaches nothing,
      // and the handles of live windows differ from those of gone ones.
      const HWND window = (HWND)(uintptr_t)ob_get_long_field(C, object, 0);
      return window && IsWindow(window) ? window : nullptr;
    }
    default:
      return nullptr;
  }
}

int32_t OBAPI FN_RzHitTest(obThis* C, OB_OBJECT* object, int32_t* row, void** drag_object) {
  const FN_CTLDATA* rec = FN_CtlFromObj(C, object);
  if (!rec) return 0;
  auto drag = FN_RZ(C, rzDragObjectCreate);
  if (!drag) return 0;
  const DWORD position = GetMessagePos();
  POINT at{(int16_t)LOWORD(position), (int16_t)HIWORD(position)};
  ScreenToClient(rec->window, &at);
  return drag(rec->window, at.x, at.y, drag_object, row);
}

LRESULT CALLBACK fndsNotify(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  return FN_EvtCommand(nullptr, message, wparam, (HWND)lparam);
}
