// Picture buttons: the button's frame (raised, or sunken while pressed,
// with a dark frame when it is the default button), and inside it the
// picture and the text drawn off-screen on the button face and copied in,
// one pixel down and to the right while pressed.
#include "fnowner.h"
#include "controls/api/kvshr.h"
#include "osdraw.h"
#include "owner_local.h"

namespace {

// The outer and inner edges together make a bevel two pixels deep, which is why frame shrinks its
// rectangle by 2 after drawing it.
constexpr UINT kSunken = OS_EDGE_SUNKENOUTER | OS_EDGE_SUNKENINNER;
constexpr UINT kRaised = OS_EDGE_RAISEDOUTER | OS_EDGE_RAISEDINNER;

// The colour is a system colour index such as COLOR_BTNFACE, not an RGB value; OS_DRAW_SYSCOLOR
// goes with it on each call.
void flat(HDC dc, const RECT& r, int colour, UINT sides) { osDrawEdge2D(dc, &r, (COLORREF)colour, OS_DRAW_SYSCOLOR | sides); }

void shrink(RECT* r, int by) { InflateRect(r, -by, -by); }

// Works on its own copy of the rectangle, shrinking it as each ring is drawn. The rings come to
// three pixels a side while up: dark frame 1 and bevel 2, or bevel 2 and a face-coloured ring 1.
void frame(HDC dc, RECT r, bool pressed, bool framed) {
  if (framed) {
    flat(dc, r, COLOR_WINDOWFRAME, OS_SIDE_ALL);
    shrink(&r, 1);
  }
  osDrawEdge3D(dc, &r, pressed ? kSunken : kRaised, OS_EDGE_SOFT | OS_SIDE_ALL);
  shrink(&r, 2);
  if (pressed) {
    // Pressed content starts one pixel further down and right, so the strip it leaves on the left
    // and top is filled with the face colour here.
    flat(dc, r, COLOR_BTNFACE, OS_SIDE_LEFT | OS_SIDE_TOP);
    if (!framed) {
      OffsetRect(&r, 1, 1);
      flat(dc, r, COLOR_BTNFACE, OS_SIDE_LEFT | OS_SIDE_TOP);
    }
  } else if (!framed) {
    flat(dc, r, COLOR_BTNFACE, OS_SIDE_ALL);
  }
}

// LineTo leaves out the end point, so (x1, y1) is not painted. The pen has to be selected out of
// the context before it is deleted.
void line(HDC dc, int colour, int width, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, width, GetSysColor(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The look before Windows 4: a rounded outline, thick for the default
// button, with one-pixel shadows.
void classic_frame(HDC dc, RECT r, bool pressed, bool framed) {
  // RoundRect also fills its inside with the current brush; the null brush limits it to the
  // outline.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HPEN pen = nullptr;
  HGDIOBJ old_pen = nullptr;
  if (framed) {
    shrink(&r, 1);
    // PS_INSIDEFRAME keeps both pixels of the thick line within the rectangle, where a centred pen
    // would spill over its edge.
    pen = CreatePen(PS_INSIDEFRAME, 2, GetSysColor(COLOR_WINDOWFRAME));
    old_pen = SelectObject(dc, pen);
  }
  RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
  if (pen) {
    SelectObject(dc, old_pen);
    DeleteObject(pen);
  }
  SelectObject(dc, old_brush);
  shrink(&r, framed ? 2 : 1);
  if (pressed) {
    line(dc, COLOR_BTNSHADOW, 1, r.left, r.bottom - 1, r.left, r.top);
    line(dc, COLOR_BTNSHADOW, 1, r.left, r.top, r.right, r.top);
    line(dc, COLOR_BTNFACE, 1, r.left + 1, r.bottom - 1, r.left + 1, r.top + 1);
    line(dc, COLOR_BTNFACE, 1, r.left + 1, r.top + 1, r.right, r.top + 1);
  } else {
    line(dc, COLOR_BTNHIGHLIGHT, 2, r.left, r.bottom - 1, r.left, r.top);
    line(dc, COLOR_BTNHIGHLIGHT, 2, r.left, r.top, r.right - 1, r.top);
    line(dc, COLOR_BTNSHADOW, 1, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    line(dc, COLOR_BTNSHADOW, 1, r.right - 1, r.bottom - 1, r.right - 1, r.top);
  }
}

UINT text_format(const FN_BUTTONDATA* d) {
  UINT format = d->htext_align == 1 ? DT_CENTER : d->htext_align == 2 ? DT_RIGHT : DT_LEFT;
  // Vertical alignment 0 wraps the text over several lines. The other values need DT_SINGLELINE,
  // because DT_VCENTER and DT_BOTTOM have no effect without it: horizontal 1 with vertical 2 gives
  // one line centred both ways.
  if (d->vtext_align == 0) return format | DT_WORDBREAK;
  format |= DT_SINGLELINE;
  return format | (d->vtext_align == 2 ? DT_VCENTER : d->vtext_align == 3 ? DT_BOTTOM : DT_TOP);
}

// The picture and the text on the button face, off-screen, copied into the
// content rectangle.
void content(FN_CTLDATA* rec, HDC dc, const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  // The bitmap is made from the target context: a new memory context holds a monochrome bitmap,
  // and one compatible with that would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (!memory || !bitmap) {
    if (memory) DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  RECT all{0, 0, width, height};
  FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
  if (OS_IMAGE* image = fn_owner_picture(rec)) osImageDraw(image, memory, 0, 0);
  if (rec->text && *rec->text) {
    HGDIOBJ old_font = rec->font ? SelectObject(memory, rec->font) : nullptr;
    SetBkMode(memory, TRANSPARENT);
    // The text colour follows the window's enabled state, not the item state of the draw request.
    SetTextColor(memory, GetSysColor(IsWindowEnabled(rec->window) ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    RECT text = all;
    shrink(&text, 2);
    DrawTextA(memory, rec->text, -1, &text, text_format((const FN_BUTTONDATA*)rec->class_data));
    if (old_font) SelectObject(memory, old_font);
  }
  BitBlt(dc, r.left, r.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace

void fn_owner_draw_button(obThis* C, FN_CTLDATA* rec, const DRAWITEMSTRUCT* item) {
  const auto* d = (const FN_BUTTONDATA*)rec->class_data;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const bool framed = d->is_default && !(item->itemState & ODS_DISABLED);
  if (KVSHR_NewShell)
    frame(item->hDC, item->rcItem, pressed, framed);
  else
    classic_frame(item->hDC, item->rcItem, pressed, framed);
  RECT inside = item->rcItem;
  // Three pixels clear the frame, so content starts at (3, 3), or at (4, 4) while pressed. The
  // focus rectangle comes after content, whose opaque copy would erase it.
  shrink(&inside, 3);
  if (pressed) OffsetRect(&inside, 1, 1);
  content(rec, item->hDC, inside);
  if (item->itemState & ODS_FOCUS) fn_owner_focus(item->hDC, &inside, framed ? 1 : 0);
  fn_owner_animate(C, rec, pressed);
}
