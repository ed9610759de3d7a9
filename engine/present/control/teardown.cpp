// The teardown of a control's instance, on WM_DESTROY and before an
// instance is rebuilt: shared rows detached, timers, the pending retrieval,
// the retrieval arguments, icon and cursors, child windows, then the window
// lets go of the record (whose tag is spoilt so that nothing takes it for an
// instance any more), the GDI caches and clip regions, and the pool.
#include "present/api/rzole.h"
#include "core/api/rzwindow.h"
#include "present/api/rzblob.h"
#include "present/api/rzinput.h"
#include "present/api/rzpaint.h"
#include "present/api/rzcontrol.h"
#include "present/api/rznested.h"
#include "present/api/rznotify.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzretrieve.h"
#include "rows/api/rzretrieveargs.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzshare.h"

namespace {

void destroy_cursor(HCURSOR* cursor) {
  if (*cursor) DestroyCursor(*cursor);
  *cursor = nullptr;
}

}  // namespace

extern "C" void rzInstanceRelease(RZ_INSTANCE* in) {
  HWND window = in->window;
  RZ_ROW_STORE* store = in->row_store;
  if (store && (store->shareList || (store->shareOwner && store->shareOwner != window)))
    rzShareDataDetach(store->shareOwner && store->shareOwner != window ? store->shareOwner : window, window, 1);
  // The children of the report objects end with their parent.
  rzNestedTeardown(in);
  // The in-place OLE object ends, and the OLE objects' controls go.
  if (window && (in->state2 & RZ_SF2_OLE_INPLACE)) rzOleDeactivate(window, 1, 0);
  rzDiscardAllGraphs(in);
  rzOleResetInstance(in, 1);
  if (window) KillTimer(window, 1);
  rzRetrieveCancel(in);
  // The OLE controls of blob and OLE cells go while the window is there.
  rzOleCellsRelease(in);
  if (store && store->retrieveArgs) {
    rzRetrieveArgsFree(in, store->retrieveArgs);
    store->retrieveArgs = nullptr;
  }
  if (in->icon) DestroyIcon(in->icon);
  in->icon = nullptr;
  destroy_cursor(&in->cursor);
  destroy_cursor(&in->row_resize_cursor);
  destroy_cursor(&in->split_cursor);
  if (in->ruler_font) DeleteObject(in->ruler_font);
  in->ruler_font = nullptr;
  rzRowIndicatorRelease(in);
  // The crosstab's model control and the temporary storage of its source
  // rows go with the instance's end.
  if (in->print_snapshot) DeleteObject(in->print_snapshot);
  in->print_snapshot = nullptr;
  if (in->crosstab_snapshot) DeleteObject(in->crosstab_snapshot);
  in->crosstab_snapshot = nullptr;
  rzEditControlsFree(in);
  if (window && GetWindowLongA(window, 0) == static_cast<LONG>(reinterpret_cast<uintptr_t>(in)))
    SetWindowLongA(window, 0, 0);
  in->tag[0] = 'x';
  rzGdiCacheFree(in, 0);
  rzBandsFreeGdi(in);
  rzBandClipFreeAll(in);
  if (window && (in->style & RZ_WS_DROPDOWN_CHILD)) RemovePropA(window, "rzprop");
  if (in->richtext && in->richtext->library) {
    FreeLibrary(in->richtext->library);
    in->richtext->library = nullptr;
  }
  rzInstanceEnd(in);
}
