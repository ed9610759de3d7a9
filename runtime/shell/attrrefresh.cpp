// A control record read again from its object's fields: what the class's
// reader fills is replaced, while the window, its display resources, its
// run-time record and its links stay.
#include "fnactive.h"
#include "fnattr.h"
#include "fnwindow.h"

int32_t OBAPI FN_CtlRefresh(obThis* C, FN_CTLDATA* rec) {
  FN_CTLDATA fresh;
  const int32_t result = FN_CtlDataInit(C, rec->object, rec->class_id, &fresh);
  // The old attribute records go; so does the run-time record just read,
  // the record keeping its own.
  FN_CTLDATA old = *rec;
  old.runtime_data = fresh.runtime_data;
  FN_CtlFreeClassData(C, &old);
  rec->class_name = fresh.class_name;
  rec->style = fresh.style;
  rec->ex_style = fresh.ex_style;
  rec->x = fresh.x;
  rec->y = fresh.y;
  rec->width = fresh.width;
  rec->height = fresh.height;
  rec->border = fresh.border;
  rec->tab_order = fresh.tab_order;
  rec->accelerator = fresh.accelerator;
  rec->drag_auto = fresh.drag_auto;
  rec->bring_to_top = fresh.bring_to_top;
  rec->back_colour = fresh.back_colour;
  rec->text_colour = fresh.text_colour;
  rec->tag = fresh.tag;
  rec->text = fresh.text;
  rec->pointer = fresh.pointer;
  rec->drag_icon = fresh.drag_icon;
  rec->font_desc = fresh.font_desc;
  rec->class_data = fresh.class_data;
  return result;
}
