// The button painter: a face inside a raised (or, held down, pressed)
// frame, with the stock picture of its action or its own picture, its
// text, and a focus rectangle on the button the mouse went down on.
#include "core/api/rzattrs.h"
#include "core/api/rzlibrary.h"
#include "core/api/rzshapes.h"
#include "painters_local.h"
#include "present/api/rzinput.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"
#include "shwinui.h"

namespace {

// The stock picture of an action: 200 for actions 1 and 2, 198 + n for
// the actions 3 to 20, none for the others.
int stock_bitmap(int32_t action) {
  if (action == 1 || action == 2) return 200;
  if (action >= 3 && action <= 20) return 198 + action;
  return 0;
}

// The stock picture scaled to the face, its greys in the current
// three-dimensional colours.
void draw_stock(RZ_INSTANCE* in, HDC dc, int id, const RECT& face) {
  HBITMAP loaded = LoadBitmapA(rzLibrary()->module, MAKEINTRESOURCEA(id));
  if (!loaded) return;
  const int w = face.right - face.left, h = face.bottom - face.top;
  BITMAP bm{};
  GetObjectA(loaded, sizeof bm, &bm);
  HDC from = CreateCompatibleDC(dc), to = CreateCompatibleDC(dc);
  HBITMAP sized = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ a = SelectObject(from, loaded), b = SelectObject(to, sized);
  StretchBlt(to, 0, 0, w, h, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  SelectObject(from, a);
  SelectObject(to, b);
  shBitmapColorMap3D(in->pool, in->sub, sized);
  b = SelectObject(to, sized);
  BitBlt(dc, face.left, face.top, w, h, to, 0, 0, SRCCOPY);
  SelectObject(to, b);
  DeleteObject(sized);
  DeleteObject(loaded);
  DeleteDC(from);
  DeleteDC(to);
}

}  // namespace

extern "C" void rzPaintButton(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_OBJECT* o) {
  auto* b = reinterpret_cast<RZ_BUTTON_OBJ*>(o);
  if ((in->state1 & RZ_SF1_PRINTER_DC) && !(in->state3 & RZ_SF3_PRINT_BUTTONS)) return;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && !(in->state3 & RZ_SF3_PRINT_PREVIEW_BUTTONS)) return;
  RECT r = rz_paint_object_rect(in, c, o, b->x, b->y, b->width, b->height, false);
  const RZ_INPUT_STATE* input = rzInputState(in);
  const bool active = input && input->pressed_button == o && input->pressed_row == in->eval_row;
  const bool pressed = active && (in->state2 & 0x00000001u) && (in->state3 & RZ_SF3_BUTTON_PRESSED);
  if (!rz_paint_meets(in, c, r, pressed ? 8 : 7)) return;
  RECT e;
  rzBorderExtents(in, 7, &e, nullptr);
  RECT face = {r.left + e.left, r.top + e.top, r.right - e.right, r.bottom - e.bottom};
  const RECT frame = face;  // the border lies around the face, within the object
  if (pressed) {
    POINT shift = {1, 1};
    rzBorderExtents(in, 0, &e, &shift);
    OffsetRect(&face, shift.x, shift.y);
  }
  rzFontSelect(in, b->font, c, 0);
  rzTextBackSet(in, &b->background, c);
  if (!c->back_mode) {
    HBRUSH brush = CreateSolidBrush(c->back_color);
    FillRect(c->dc, &r, brush);
    DeleteObject(brush);
  }
  if (b->button_flags & RZ_BUTTONF_DEFAULT_PICTURE) {
    if (const int id = stock_bitmap(rzEvalAttrLong(in, b->action))) draw_stock(in, c->dc, id, face);
  }
  // UNFINISHED: a button's own picture of FILENAME is drawn once the
  // picture services reach the engine.
  rz_paint_text_color(in, c, b->color, rz_paint_selected_row(in, c), 0);
  const int32_t h = rzEvalAttrLong(in, b->htextalign), v = rzEvalAttrLong(in, b->vtextalign);
  UINT flags = h == 1 ? DT_LEFT : h == 2 ? DT_RIGHT : DT_CENTER;
  flags |= v == 1 ? DT_SINGLELINE | DT_TOP : v == 2 ? DT_SINGLELINE | DT_BOTTOM : v == 3 ? DT_WORDBREAK
                                                                                          : DT_SINGLELINE | DT_VCENTER;
  const char* text = rzEvalAttrString(in, b->text);
  if (text && *text) {
    const int32_t mode = SetBkMode(c->dc, TRANSPARENT);
    DrawTextA(c->dc, text, -1, &face, flags);
    SetBkMode(c->dc, mode);
  }
  if (active) rzDrawFocusRect(in, c->dc, &face);
  rzDrawBorder(in, c, o, &frame, pressed ? 8 : 7, nullptr);
}
