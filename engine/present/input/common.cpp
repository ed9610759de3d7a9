// The pieces the handlers share: rows, the current column, script objects
// of what was hit, raising a notification, capture and repainting.
#include "core/api/rzwindow.h"
#include "input_local.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrowstore.h"

int32_t input_row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

int32_t input_current_row(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->currentRow : -1; }

RZ_COLUMN_OBJ* input_current_column(const RZ_INSTANCE* in) {
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentColumn < 0 || store->currentColumn >= store->tabOrderCount || !store->tabOrder)
    return nullptr;
  RZ_OBJECT* object = store->tabOrder[store->currentColumn];
  return object && object->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(object) : nullptr;
}

void* input_script_object(RZ_INSTANCE* in, RZ_OBJECT* object) {
  return rzCreateObjectInstance(in, object, rzObjectColumn(object));
}

bool input_raise(RZ_INSTANCE* in, int16_t code, void* object, int32_t* answer) {
  // The window is read before the host runs: the instance may be gone when
  // it returns.
  HWND window = in->window;
  const int32_t armed = in->recovery_armed;
  // The notifier holds the object while the host runs and releases it
  // after: a script that lets go of its argument must not free it under us.
  in->notify_object = static_cast<OB_OBJECT*>(object);
  const int32_t result = rzNotifyHost(in, code);
  if (!rzRecoveryCheck(window, in, armed)) return false;
  if (answer) *answer = result;
  return true;
}

void input_clicked_reset(RZ_INSTANCE* in) {
  in->drag_row = -1;
  in->drag_object = nullptr;
}

void input_repaint(RZ_INSTANCE* in) {
  if (!in->window) return;
  InvalidateRect(in->window, nullptr, FALSE);
  UpdateWindow(in->window);
}

void input_capture(RZ_INSTANCE* in) {
  SetCapture(in->window);
  in->state1 |= RZ_SF1_DRAGGING;
}

void input_release_capture(RZ_INSTANCE* in) {
  if (!(in->state1 & RZ_SF1_DRAGGING)) return;
  ReleaseCapture();
  in->state1 &= ~RZ_SF1_DRAGGING;
}
