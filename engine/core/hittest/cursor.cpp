// The mouse pointer for a client point: the grips of a resizeable object,
// moving an object, the row-height grip on a detail row's bottom edge, the
// pointer attributes of the object, its band or the whole control, the
// grid's, the preview's and the split bar's pointers.
#include "core/api/rzattrs.h"
#include "core/api/rzgeometry.h"
#include "core/api/rzhittest.h"
#include "core/api/rzlibrary.h"
#include "present/api/rzgrid.h"
#include "present/api/rzpresent.h"
#include "core/api/rzunits.h"
#include "hittest_local.h"
#include "rows/api/rzrowstore.h"

namespace {

HCURSOR row_resize_cursor(RZ_INSTANCE* in) {
  if (!in->row_resize_cursor)
    in->row_resize_cursor = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(RZ_CURSOR_ROW_RESIZE));
  return in->row_resize_cursor;
}

HCURSOR statement_cursor(RZ_INSTANCE* in, void* pointer) {
  return rzEvalAttrPointer(in, static_cast<RZ_STATEMENT*>(pointer));
}

// The pointer of a mouse mode; null for none.
HCURSOR mode_cursor(RZ_INSTANCE* in, uint16_t mode) {
  switch (mode) {
    case RZ_MOUSE_TOP:
    case RZ_MOUSE_BOTTOM:
      return LoadCursorA(nullptr, IDC_SIZENS);
    case RZ_MOUSE_TOP_LEFT:
    case RZ_MOUSE_BOTTOM_RIGHT:
      return LoadCursorA(nullptr, IDC_SIZENWSE);
    case RZ_MOUSE_TOP_RIGHT:
    case RZ_MOUSE_BOTTOM_LEFT:
      return LoadCursorA(nullptr, IDC_SIZENESW);
    case RZ_MOUSE_LEFT:
    case RZ_MOUSE_RIGHT:
      return LoadCursorA(nullptr, IDC_SIZEWE);
    case RZ_MOUSE_MOVE:
      return in->mouse_object ? statement_cursor(in, in->mouse_object->pointer) : nullptr;
    case RZ_MOUSE_MARGIN_LEFT:
    case RZ_MOUSE_MARGIN_RIGHT:
      return in->split_cursor;
    case RZ_MOUSE_ROW_HEIGHT:
    case RZ_MOUSE_MARGIN_TOP:
    case RZ_MOUSE_MARGIN_BOTTOM:
      return row_resize_cursor(in);
    default:
      return nullptr;
  }
}

// The grip of a resizeable object's rectangle (client pixels) under the
// point, which lies within the rectangle widened by the sizing frame.
uint16_t grip(const RECT& r, int32_t x, int32_t y) {
  const int cx = GetSystemMetrics(SM_CXSIZE), cy = GetSystemMetrics(SM_CYSIZE);
  // Along a side: the near corner, the side, the far corner.
  auto along = [](int32_t v, int32_t low, int32_t high, int size, uint16_t near, uint16_t side, uint16_t far) {
    if (v < low + size) return near;
    if (v <= high - size) return side;
    return far;
  };
  if (x < r.left) return along(y, r.top, r.bottom, cy, RZ_MOUSE_TOP_LEFT, RZ_MOUSE_LEFT, RZ_MOUSE_BOTTOM_LEFT);
  if (x >= r.right) return along(y, r.top, r.bottom, cy, RZ_MOUSE_TOP_RIGHT, RZ_MOUSE_RIGHT, RZ_MOUSE_BOTTOM_RIGHT);
  if (y < r.top) return along(x, r.left, r.right, cx, RZ_MOUSE_TOP_LEFT, RZ_MOUSE_TOP, RZ_MOUSE_TOP_RIGHT);
  if (y >= r.bottom) return along(x, r.left, r.right, cx, RZ_MOUSE_BOTTOM_LEFT, RZ_MOUSE_BOTTOM, RZ_MOUSE_BOTTOM_RIGHT);
  return RZ_MOUSE_NONE;
}

// The client rectangle of an object hit in a band; the summary's band top
// is a client top already.
RECT client_rect(RZ_INSTANCE* in, RZ_OBJECT* o, RZ_BAND* band, int16_t band_top, int pane) {
  RECT r;
  rzObjectRect(in, o, &r, band_top);
  if (band != in->summary_band) {
    r.top = rzToClientY(in, band, r.top, 1);
    r.bottom = rzToClientY(in, band, r.bottom, 1);
  }
  r.left = rzToClientX(in, pane, r.left, 1);
  r.right = rzToClientX(in, pane, r.right, 1);
  return r;
}

// The pointer for a point inside the client area, or null when nothing
// there chooses one.
HCURSOR inside_cursor(RZ_INSTANCE* in, int32_t x, int32_t y) {
  if (!(in->state1 & RZ_SF1_TAKES_MOUSE) && !in->row_resize) return nullptr;
  RZ_OBJECT* o = nullptr;
  RZ_BAND* band = nullptr;
  int32_t row = -1;
  int16_t band_top = 0;
  const int result = rzHitTest(in, x, y, &o, &row, &band, &band_top);
  const HCURSOR band_cursor = band && band->pointer ? statement_cursor(in, band->pointer) : nullptr;
  if (result == -1) {
    if (in->detail_band->height_autosize) return band_cursor;
    in->mouse_mode = RZ_MOUSE_ROW_HEIGHT;
    return row_resize_cursor(in);
  }
  if (result != 1) return band_cursor;
  in->eval_row = row;
  in->mouse_object = o;
  if (o->flags & RZ_OBJF_RESIZEABLE) {
    in->mouse_mode = grip(client_rect(in, o, band, band_top, rz_hit_pane(in, x)), x, y);
    if (in->mouse_mode) return mode_cursor(in, in->mouse_mode);
  }
  if (o->flags & RZ_OBJF_MOVEABLE) in->mouse_mode = RZ_MOUSE_MOVE;
  return o->pointer ? statement_cursor(in, o->pointer) : band_cursor;
}

// The head's pointer for the store's current row.
HCURSOR head_cursor(RZ_INSTANCE* in) {
  if (!in->pointer) return nullptr;
  if (in->row_store) in->eval_row = in->row_store->currentRow;
  return statement_cursor(in, in->pointer);
}

HCURSOR choose(RZ_INSTANCE* in, int32_t x, int32_t y) {
  if ((in->state1 & RZ_SF1_DRAGGING) && in->mouse_mode) return mode_cursor(in, in->mouse_mode);
  in->mouse_object = nullptr;
  in->mouse_mode = RZ_MOUSE_NONE;
  HCURSOR cursor = nullptr;
  if (in->presentation_style == RZ_STYLE_GRID || in->presentation_style == RZ_STYLE_CROSSTAB)
    cursor = rzGridHitBorder(in, x, y);
  if (!cursor && (in->state1 & RZ_SF1_PRINT_PREVIEW)) cursor = rzPreviewMarginCursor(in, x, y);
  if (cursor) return cursor;
  if (rz_hit_in_client(in, x, y)) {
    cursor = inside_cursor(in, x, y);
    return cursor ? cursor : head_cursor(in);
  }
  if (in->split_position && rzHSplitHitTest(in, x, y)) return in->split_cursor;
  return nullptr;
}

}  // namespace

extern "C" HCURSOR rzSetMouseCursor(RZ_INSTANCE* in, int32_t x, int32_t y) {
  HCURSOR cursor = choose(in, x, y);
  // Nothing chosen: the control window's class pointer.
  return SetCursor(cursor ? cursor : rzEvalAttrPointer(in, nullptr));
}
