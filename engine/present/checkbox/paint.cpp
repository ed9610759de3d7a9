// Painting check-box and radio-button cells: the text beside each box or
// button, and the box drawn as the system's check bitmap on screen or as a
// square with a mark when printed or scaled.
#include <string.h>

#include "checkbox_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "kvc3d.h"
#include "oscheckbox.h"
#include "present/api/rzmetafile.h"
#include "present/api/rzpaint.h"

namespace {

// The mark of the symbol face drawn in a printed or scaled box.
constexpr char kMarkFace[] = "Wingdings";
constexpr unsigned char kMarkCode = 252;

bool meets(const RZ_PAINT_CONTEXT* c, const RECT& r) { return !c->update_region || RectInRegion(c->update_region, &r); }

// Fills the background of an opaque cell in the background colour.
void fill_opaque(RZ_PAINT_CONTEXT* c, const RECT& r) {
  if (c->back_mode != 0) return;
  HBRUSH brush = CreateSolidBrush(GetBkColor(c->dc));
  FillRect(c->dc, &r, brush);
  DeleteObject(brush);
}

// The logical font of the check mark for a box of the size.
LOGFONTA mark_font(int32_t size) {
  LOGFONTA font = {};
  font.lfHeight = size;
  font.lfWeight = 700;
  font.lfCharSet = SYMBOL_CHARSET;
  strcpy(font.lfFaceName, kMarkFace);
  return font;
}

// The mark of a checked square: the symbol face's check, centred; its font
// kept in the instance's font cache unless the column's font is made anew
// for every row.
void draw_mark(RZ_INSTANCE* in, HDC dc, const RECT& box, int32_t size, bool uncached) {
  if (!(in->state2 & RZ_SF2_WINDOWS4)) {
    MoveToEx(dc, box.left, box.top, nullptr);
    LineTo(dc, box.right, box.bottom);
    MoveToEx(dc, box.right - 1, box.top, nullptr);
    LineTo(dc, box.left - 1, box.bottom);
    return;
  }
  const LOGFONTA logical = mark_font(size);
  HFONT font = uncached ? CreateFontIndirectA(&logical) : rzFontFromLogical(in, &logical, dc);
  if (!font) return;
  HFONT before = static_cast<HFONT>(SelectObject(dc, font));
  const int mode = SetBkMode(dc, TRANSPARENT);
  const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP);
  const char mark = static_cast<char>(kMarkCode);
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(dc, &mark, 1, &extent);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  TextOutA(dc, box.left + (box.right - box.left - extent.cx) / 2, box.top + (box.bottom - box.top - tm.tmHeight) / 2,
           &mark, 1);
  SetTextAlign(dc, align);
  SetBkMode(dc, mode);
  SelectObject(dc, before);
  if (uncached) DeleteObject(font);
}

// Whether a box is drawn as the system's bitmap: on screen, unless scale
// is asked for without the 3D look; a metafile takes the square, which any
// reader draws at any size.
bool as_bitmap(const RZ_INSTANCE* in, bool scale, bool three_d) {
  return checkbox::on_screen(in) && !(in->state3 & RZ_SF3_METAFILE) && (!scale || three_d);
}

void draw_shape(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* column, int32_t x, int32_t y, int32_t size,
                HBRUSH fill, bool round, bool marked) {
  HDC dc = c->dc;
  HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, fill);
  const RECT box = {x, y, x + size, y + size};
  if (round) {
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (marked) {
      HBRUSH inner = CreateSolidBrush(GetTextColor(dc));
      SelectObject(dc, inner);
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
      SelectObject(dc, fill);
      DeleteObject(inner);
    }
  } else {
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    const RZ_FONT* font = reinterpret_cast<RZ_COLUMN_OBJ*>(column)->font;
    if (marked) draw_mark(in, dc, box, size, font && font->recreate);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);
}

void draw_bitmap(HDC dc, int kind, int state, bool three_d, int32_t x, int32_t y) {
  HBITMAP bitmap = GetCheckBitmap(dc, kind, state, 0, three_d ? 1 : 0);
  if (!bitmap) return;
  osDrawTransparentBitmap(dc, bitmap, x, y, GetBkColor(dc));
  DeleteObject(bitmap);
}

}  // namespace

extern "C" void rzCheckboxDraw(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* column, int32_t x, int32_t y,
                               int32_t size, int state) {
  const uint32_t style = reinterpret_cast<RZ_COLUMN_OBJ*>(column)->edit_style;
  const bool three_d = (style & RZ_CHECKBOX_3D) != 0;
  if (as_bitmap(in, (style & RZ_CHECKBOX_SCALE) != 0, three_d)) {
    draw_bitmap(c->dc, 2, state, three_d, x, y);
    return;
  }
  HBRUSH fill = state == 2 ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)) : CreateSolidBrush(GetBkColor(c->dc));
  draw_shape(in, c, column, x, y, size, fill, false, state == 1);
  if (state != 2) DeleteObject(fill);
}

extern "C" void rzRadioDraw(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* column, int32_t x, int32_t y,
                            int32_t size, int selected) {
  const uint32_t style = reinterpret_cast<RZ_COLUMN_OBJ*>(column)->edit_style;
  const bool three_d = (style & RZ_RADIO_3D) != 0;
  if (as_bitmap(in, (style & RZ_RADIO_SCALE) != 0, three_d)) {
    draw_bitmap(c->dc, 4, selected ? 1 : 0, three_d, x + 3, y);
    return;
  }
  HBRUSH fill = CreateSolidBrush(GetBkColor(c->dc));
  draw_shape(in, c, column, x + 3, y, size, fill, true, selected != 0);
  DeleteObject(fill);
}

extern "C" void rzCheckboxPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, int32_t row, RZ_OBJECT* column,
                                const RECT* rect) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const auto* box = static_cast<const RZ_CHECKBOX*>(col->style_record);
  if (!box || !meets(c, *rect)) return;
  std::string item;
  if (!checkbox::item_text(in, row, col, &item)) return;
  const int state = checkbox::shown_state(box, item);
  rzFontSelect(in, col->font, c, 0);
  const int32_t size = checkbox::box_size(in, c->dc, (col->edit_style & RZ_CHECKBOX_SCALE) != 0);
  checkbox::Placed placed = checkbox::place_check(in, col, *rect, size);
  checkbox::cell_colors(in, c, col);
  fill_opaque(c, *rect);
  DrawTextA(c->dc, box->text ? box->text : "", -1, &placed.text, DT_SINGLELINE);
  if (meets(c, placed.box)) rzCheckboxDraw(in, c, column, placed.box.left, placed.box.top, size, state);
}

extern "C" void rzRadioPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, int32_t row, RZ_OBJECT* column, const RECT* rect) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const RZ_CODETABLE* table = rzColumnCodeTable(in, static_cast<int16_t>(col->column));
  if (!table || !meets(c, *rect)) return;
  checkbox::RadioLayout layout;
  if (!checkbox::radio_layout(table->count, col->limit, *rect, &layout)) return;
  std::string item;
  if (!checkbox::item_text(in, row, col, &item)) return;
  rzFontSelect(in, col->font, c, 0);
  const int32_t size = checkbox::box_size(in, c->dc, (col->edit_style & RZ_RADIO_SCALE) != 0);
  const int32_t line = rzTextLineHeight(in, c->dc);
  checkbox::cell_colors(in, c, col);
  fill_opaque(c, *rect);
  for (uint16_t i = 0; i < table->count; ++i) {
    const RZ_CODE_ENTRY& e = table->entries[i];
    checkbox::Placed placed = checkbox::place_radio(col, layout, *rect, i, size, line);
    DrawTextA(c->dc, e.display ? e.display : "", -1, &placed.text, DT_SINGLELINE);
    if (meets(c, placed.box))
      rzRadioDraw(in, c, column, placed.box.left - 3, placed.box.top, size, e.value && item == e.value);
  }
}
