// The list-box item under the pointer: the position of the message being
// served, in the list's client coordinates, counted in item heights from the
// list's top item. A drag over a list box names the item it is over.
#include "shell/api/fnactive.h"
#include "shell/api/fnwindow.h"

int32_t OBAPI FN_ListItemAtPointer(obThis* C, OB_OBJECT* object) {
  const FN_CTLDATA* rec = object ? FN_CtlFromObj(C, object) : nullptr;
  HWND list = rec ? rec->window : nullptr;
  if (!list || !IsWindow(list)) return -1;
  const DWORD at = GetMessagePos();
  POINT p{(int16_t)LOWORD(at), (int16_t)HIWORD(at)};
  ScreenToClient(list, &p);
  const LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  if (height <= 0 || p.y < 0) return -1;
  const LRESULT index = SendMessageA(list, LB_GETTOPINDEX, 0, 0) + p.y / height;
  return index < SendMessageA(list, LB_GETCOUNT, 0, 0) ? (int32_t)index + 1 : -1;
}
