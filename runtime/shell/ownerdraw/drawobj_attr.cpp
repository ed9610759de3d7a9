// Assignments to a drawing object's fields reaching its container: visible,
// position and size through the changers (nothing written back, the object
// already holds what was assigned), and the line and fill attributes by
// repainting the object's old and new areas around a fresh read.
#include "shell/objcontrols/fnctlclass.h"
#include "fndrawobj.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "shell/attributes/rd_local.h"

namespace {

int32_t pixels(obThis* C, const FN_CTLDATA* rec, uint32_t field, int32_t mode) {
  return FN_ConvertUnits(ob_get_int_field(C, rec->object, field), mode);
}

}  // namespace

void fn_drawobj_update_visible(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  if (fn_rd_flag(C, rec->object, field))
    FN_DrawObjShow(C, rec, 0);
  else
    FN_DrawObjHide(C, rec, 0);
}

void fn_drawobj_update_position(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  if (field == fn_drawobj_first_field(rec, 0))
    FN_DrawObjMove(C, rec, pixels(C, rec, field, 3), rec->y, 0);
  else
    FN_DrawObjMove(C, rec, rec->x, pixels(C, rec, field, 4), 0);
}

void fn_drawobj_update_size(obThis* C, FN_CTLDATA* rec, uint32_t) {
  const uint32_t first = fn_drawobj_first_field(rec, 1);
  FN_DrawObjResize(C, rec, pixels(C, rec, first, 3), pixels(C, rec, first + 1, 4), 0);
}

// A colour or the fill pattern only repaints; the thickness, style and
// corners can shrink the drawn shape, so those erase what was there.
void fn_drawobj_update_look(obThis* C, FN_CTLDATA* rec, uint32_t field) {
  const bool colour = field == FNF_DRAWOBJECT_LINECOLOR ||
                      (rec->class_id != KV_SYSCLASS_LINE && (field == FNF_OVAL_FILLCOLOR || field == FNF_OVAL_FILLPATTERN));
  const int32_t erase = colour ? 0 : 1;
  FN_DrawObjInvalidate(rec, erase);
  if (rec->class_data) fn_rd_draw_attributes(C, rec->object, rec);
  FN_DrawObjInvalidate(rec, erase);
  UpdateWindow(rec->window);
}
