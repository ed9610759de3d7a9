// The pieces the handlers share: rows, the current column, script objects
// of what was hit, raising a notification, capture and repainting.
#include "core/api/rzwindow.h"
#include "input_local.h"
#include "core/api/rzservices.h"
#include "present/api/rzedit.h"
#include "present/api/rzlookup.h"
#include "present/api/rzpresent.h"
#include "present/api/rzrecovery.h"
#include "rows/api/rzrowstore.h"

int32_t input_row_count(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->primaryCount : 0; }

int32_t input_current_row(const RZ_INSTANCE* in) { return in->row_store ? in->row_store->currentRow : -1; }

RZ_COLUMN_OBJ* input_current_column(const RZ_INSTANCE* in) {
  // The current column is an index into the tab order, not a column number: with three entries 0
  // to 2 are valid, while -1 or 3 gives null.
  const RZ_ROW_STORE* store = in->row_store;
  if (!store || store->currentColumn < 0 || store->currentColumn >= store->tabOrderCount || !store->tabOrder)
    return nullptr;
  RZ_OBJECT* object = store->tabOrder[store->currentColumn];
  // Tab order entries can be of another kind, so the kind is tested before the cast; callers must
  // expect null even when a current column is set.
  return object && object->kind == RZ_OBJ_COLUMN ? reinterpret_cast<RZ_COLUMN_OBJ*>(object) : nullptr;
}

void* input_script_object(RZ_INSTANCE* in, RZ_OBJECT* object) {
  return rzCreateObjectInstance(in, object, rzObjectColumn(object));
}

void input_activate_edit_style(RZ_INSTANCE* in, int32_t x, int32_t y) {
  RZ_ROW_STORE* s = in->row_store;
  uint32_t kind = 0;
  // In query mode the kind comes from the tab order entry, otherwise from the record of the
  // current edit.
  if (in->state1 & RZ_SF1_QUERY_MODE) {
    if (s && s->currentColumn >= 0 && s->currentColumn < s->tabOrderCount)
      kind = rzObjectEditKind(in, s->tabOrder[s->currentColumn]);
  } else if (const RZ_EDITCTL* record = rzEditRecord(in, in->edit_current)) {
    kind = record->edit_style;
  }
  // The record's style also carries option bits, such as the show-list flags, which would defeat
  // the comparison if left unmasked.
  switch (kind & RZ_STYLE_CODE_MASK) {
    case RZ_STYLE_CHECKBOX:
      rzCheckboxToggle(in, x, y);
      break;
    case RZ_STYLE_RADIOBUTTONS:
      rzRadioClick(in, x, y);
      break;
    case RZ_STYLE_DDLB:
    case RZ_STYLE_DDRZ:
      rzDropdownButtonClick(in, x, y);
      break;
    default:
      break;
  }
}

void input_clicked_reset(RZ_INSTANCE* in) {
  // Rows here count from 0, so 0 would mean the first row.
  in->drag_row = -1;
  in->drag_object = nullptr;
}

void input_repaint(RZ_INSTANCE* in) {
  if (!in->window) return;
  InvalidateRect(in->window, nullptr, FALSE);
  // Sends the paint now instead of leaving it until the message queue is empty.
  UpdateWindow(in->window);
}

void input_capture(RZ_INSTANCE* in) {
  SetCapture(in->window);
  in->state1 |= RZ_SF1_DRAGGING;
}

void input_release_capture(RZ_INSTANCE* in) {
  // Without this test, a second call could take the capture from another window of the thread.
  if (!(in->state1 & RZ_SF1_DRAGGING)) return;
  ReleaseCapture();
  in->state1 &= ~RZ_SF1_DRAGGING;
}
