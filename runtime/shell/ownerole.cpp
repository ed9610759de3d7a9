// OLE controls as owner-drawn controls: the OLE control object in the first
// run-time word draws itself into the item rectangle; the control draws
// its own focus rectangle.
// UNFINISHED: the OLE control object is made (and shown, given its kept
// data and destroyed) by the OLE layer's control functions once that layer
// offers them; until then an OLE control has no object and shows only its
// focus rectangle.
#include "fnowner.h"
#include "owner_local.h"

void fn_owner_ole_create(obThis*, FN_CTLDATA*) {}

void fn_owner_ole_destroy(obThis*, FN_CTLDATA* rec) { *fn_owner_slot(rec) = nullptr; }

void fn_owner_draw_ole(obThis*, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  const auto* d = (const FN_OLEDATA*)rec->class_data;
  if ((item->itemState & ODS_FOCUS) && d && d->focus_rectangle) fn_owner_focus(item->hDC, &item->rcItem, 1);
}
