// Showing, hiding, moving, resizing and scrolling drawing objects: each
// change invalidates the part of the container the object covered (erased)
// and the part it covers now (not erased), so that the container's next
// paint draws it where it is.
#include <algorithm>

#include "shell/api/fnactive.h"
#include "shell/objcontrols/fnctlclass.h"
#include "fndrawobj.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"

namespace {

constexpr uint32_t kVisibleField = FNF_GRAPHICOBJECT_VISIBLE;

bool is_line(const FN_CTLDATA* rec) { return rec->class_id == KV_SYSCLASS_LINE; }

void write_units(obThis* C, const FN_CTLDATA* rec, uint32_t first, int32_t horizontal, int32_t vertical) {
  ob_set_int_field(C, rec->object, first, (int16_t)FN_ConvertUnits(horizontal, 1));
  ob_set_int_field(C, rec->object, first + 1, (int16_t)FN_ConvertUnits(vertical, 2));
}

void write_visible(obThis* C, const FN_CTLDATA* rec, bool visible) {
  const OT_DATA_NODE item{visible ? 1u : 0u, 0x0500, OT_BOOLEAN};
  ob_set_field(C, rec->object, kVisibleField, &item);
}

// A pair of the record's geometry changed: the old area erased, the new one
// drawn, the container brought up to date.
void change_pair(obThis* C, FN_CTLDATA* rec, int32_t* pair, int32_t a, int32_t b, uint32_t field, int32_t write_back) {
  if (pair[0] == a && pair[1] == b) return;
  if (write_back) write_units(C, rec, field, a, b);
  FN_DrawObjInvalidate(rec, 1);
  pair[0] = a;
  pair[1] = b;
  FN_DrawObjInvalidate(rec, 0);
  UpdateWindow(rec->window);
}

}  // namespace

uint32_t fn_drawobj_first_field(const FN_CTLDATA* rec, int32_t size) {
  if (is_line(rec)) return size ? FNF_LINE_ENDX : FNF_LINE_BEGINX;
  return size ? FNF_OVAL_WIDTH : FNF_OVAL_X;
}

void fn_drawobj_area(const FN_CTLDATA* rec, RECT* area) {
  if (!is_line(rec)) {
    *area = RECT{rec->x, rec->y, rec->x + rec->width, rec->y + rec->height};
    return;
  }
  const auto* d = (const FN_DRAWDATA*)rec->class_data;
  const int32_t half = d ? d->thickness / 2 : 0;
  *area = RECT{std::min(rec->x, rec->width) - half, std::min(rec->y, rec->height) - half,
               std::max(rec->x, rec->width) + half, std::max(rec->y, rec->height) + half};
}

void OBAPI FN_DrawObjInvalidate(FN_CTLDATA* rec, int32_t erase) {
  RECT area;
  fn_drawobj_area(rec, &area);
  InvalidateRect(rec->window, &area, erase ? TRUE : FALSE);
}

void OBAPI FN_DrawObjHide(obThis* C, FN_CTLDATA* rec, int32_t write_back) {
  if (!(rec->style & WS_VISIBLE)) return;
  if (write_back) write_visible(C, rec, false);
  rec->style &= ~(uint32_t)WS_VISIBLE;
  FN_DrawObjInvalidate(rec, 1);
  UpdateWindow(rec->window);
}

void OBAPI FN_DrawObjShow(obThis* C, FN_CTLDATA* rec, int32_t write_back) {
  if (rec->style & WS_VISIBLE) return;
  if (write_back) write_visible(C, rec, true);
  rec->style |= WS_VISIBLE;
  FN_DrawObjInvalidate(rec, 0);
  UpdateWindow(rec->window);
}

void OBAPI FN_DrawObjMove(obThis* C, FN_CTLDATA* rec, int32_t x, int32_t y, int32_t write_back) {
  change_pair(C, rec, &rec->x, x, y, fn_drawobj_first_field(rec, 0), write_back);
}

void OBAPI FN_DrawObjResize(obThis* C, FN_CTLDATA* rec, int32_t width, int32_t height, int32_t write_back) {
  change_pair(C, rec, &rec->width, width, height, fn_drawobj_first_field(rec, 1), write_back);
}

void OBAPI FN_DrawObjScroll(HWND container, int32_t horizontal, int32_t delta) {
  const FN_CTLDATA* owner = FN_CtlFromWnd(container);
  if (!owner) return;
  for (FN_CTLDATA* rec = owner->first_child; rec; rec = rec->next_sibling) {
    if (!(rec->style & WS_VISIBLE) || !fn_is_drawobj(rec)) continue;
    FN_DrawObjInvalidate(rec, 1);
    int32_t* at = horizontal ? &rec->x : &rec->y;
    *at += delta;
    // A line's end point moves with its begin point.
    if (is_line(rec)) (horizontal ? rec->width : rec->height) += delta;
    FN_DrawObjInvalidate(rec, 0);
  }
}
