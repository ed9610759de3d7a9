// A pipeline's error grid takes the place of its error control: the grid's
// window gets the control's rectangle, identifier, record and window
// procedure, the focus when the old window had it, and the old window goes.
#include "shell/api/fnpipewnd.h"

#include "kvsysclass.h"
#include "core/api/obfield.h"
#include "shell/api/fnactive.h"
#include "shell/attributes/fnrecreate.h"
#include "shell/objcontrols/fnctlclass.h"
#include "shell/objcontrols/shellstate.h"
#include "shell/windows/fnmainwnd.h"

int32_t OBAPI FN_PipelineErrorWindow(obThis* C, OB_OBJECT* error, HWND window) {
  FN_CTLDATA* rec = error ? FN_CtlFromObj(C, error) : nullptr;
  if (!rec || !rec->window || !window || !IsWindow(window)) return 0;
  HWND old = rec->window;
  HWND owner = GetParent(old);
  const bool focus = GetFocus() == old;
  RECT place{};
  GetWindowRect(old, &place);
  FN_CtlUnsubclass(C, rec);
  // The new window's own procedure is the one the control's replaces.
  rec->original_proc = nullptr;
  const LONG id = GetWindowLongA(old, GWL_ID);
  RemovePropA(old, MAKEINTATOM(fn_ctldata_atom()));
  DestroyWindow(old);
  FN_MdiReplaceFocus(C, old, window);
  if (focus) {
    SetFocus(window);
    FN_WndSetFocusCtl(window);
  }
  // The rectangle in the client coordinates of the control's owner.
  POINT corner{place.left, place.top};
  if (owner) ScreenToClient(owner, &corner);
  const bool store = rec->class_id == KV_SYSCLASS_DATASTORE;
  SetWindowPos(window, nullptr, corner.x, corner.y, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_FRAMECHANGED | (store ? SWP_HIDEWINDOW : 0));
  rec->window = window;
  SetPropA(window, MAKEINTATOM(fn_ctldata_atom()), (HANDLE)rec);
  SetWindowLongA(window, GWL_ID, id);
  // A control's object names its window (a data store's is found through
  // its record).
  if (!store) ob_set_ulong_field(C, rec->object, 0, (uint32_t)(uintptr_t)window);
  if (rec->tab_order != 0 && rec->owner_window) FN_WndTabOrder(C, rec->owner_window);
  FN_CtlSubclass(C, rec);
  return 1;
}
