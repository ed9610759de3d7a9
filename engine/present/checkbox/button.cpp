// The drop-down button of drop-down list and drop-down child cells: its
// size for a cell height, its raised face and arrow, and the cell painted
// with its text beside the button.
#include <vector>

#include "checkbox_local.h"
#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "present/api/rzlayout.h"
#include "present/api/rzpaint.h"

namespace {

// The border style of a cell whose border is 0.
constexpr int32_t kBoxBorder = 2;

// A drop-down child's options read as a drop-down list's.
uint32_t list_style(const RZ_COLUMN_OBJ* column) {
  const uint32_t style = column->edit_style;
  if ((style & RZ_STYLE_CODE_MASK) != RZ_STYLE_DDRZ) return style;
  return (style & RZ_DDRZ_ALLOWEDIT ? RZ_DDLB_ALLOWEDIT : 0) | (style & RZ_DDRZ_SHOWLIST ? RZ_DDLB_SHOWLIST : 0) |
         (style & RZ_DDRZ_USEASBORDER ? RZ_DDLB_USEASBORDER : 0);
}

void fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A line of the width from (x1, y1) to (x2, y2), the end excluded.
void stroke(HDC dc, int32_t width, COLORREF color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ before = SelectObject(dc, pen);
  for (int32_t i = 0; i < width; ++i) {
    const bool across = y1 == y2;
    MoveToEx(dc, x1 + (across ? 0 : i), y1 + (across ? i : 0), nullptr);
    LineTo(dc, x2 + (across ? 0 : i), y2 + (across ? i : 0));
  }
  SelectObject(dc, before);
  DeleteObject(pen);
}

// The raised edge of the button: the outer and inner lines of the top and
// left sides, then of the bottom and right sides, each line half the edge
// thickness wide (the outer one takes what is left).
void raised_edge(HDC dc, const RECT& outer, int32_t edge) {
  if (edge < 1) return;
  const int32_t inner_w = edge / 2, outer_w = edge - inner_w;
  const COLORREF top_outer = GetSysColor(COLOR_3DHILIGHT), top_inner = GetSysColor(COLOR_3DLIGHT);
  const COLORREF bottom_inner = GetSysColor(COLOR_BTNSHADOW), bottom_outer = GetSysColor(COLOR_3DDKSHADOW);
  const struct {
    int32_t inset, width;
    COLORREF top, bottom;
  } lines[] = {{0, outer_w, top_outer, bottom_outer}, {outer_w, inner_w, top_inner, bottom_inner}};
  for (const auto& l : lines) {
    if (l.width < 1) continue;
    const RECT r = {outer.left + l.inset, outer.top + l.inset, outer.right - l.inset, outer.bottom - l.inset};
    stroke(dc, l.width, l.top, r.left, r.top, r.right - l.width, r.top);
    stroke(dc, l.width, l.top, r.left, r.top, r.left, r.bottom - l.width);
    stroke(dc, l.width, l.bottom, r.left, r.bottom - l.width, r.right, r.bottom - l.width);
    stroke(dc, l.width, l.bottom, r.right - l.width, r.top, r.right - l.width, r.bottom);
  }
}

// The downward arrow centred in the inner rectangle: black lines of the
// line width, each shorter by the line width at both ends.
void arrow(HDC dc, const RECT& inner, int32_t line) {
  const int32_t w = inner.right - inner.left, h = inner.bottom - inner.top;
  int32_t a = w * 2 / 3, b = h * 2 - 1;
  if (a < 2) a = 2;
  if (b < 2) b = 2;
  int32_t length = a < b ? a : b;
  length = (length & ~1) - 1;
  if (length < 2) length = 2;
  const int32_t rows = (length + 2 * line - 1) / (2 * line);
  int32_t x = inner.left + (w - length) / 2;
  int32_t y = inner.top + (h - rows * line) / 2;
  for (; length > 0; length -= 2 * line, x += line, y += line)
    stroke(dc, line, RGB(0, 0, 0), x, y, x + length, y);
}

}  // namespace

extern "C" void rzDropdownButtonMetrics(RZ_INSTANCE* in, int32_t cell_height, RZ_DROPDOWN_BUTTON* b) {
  RECT extents = {};
  POINT size = {GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYVSCROLL)};
  rzBorderExtents(in, 0, &extents, &size);
  b->width = size.x < 1 ? 1 : size.x;
  b->height = cell_height - 2 < 1 ? 1 : cell_height - 2;
  if (b->height <= 2)
    b->edge = 0;
  else if (b->height <= 4)
    b->edge = 1;
  else {
    b->edge = rzScaleAtLeastOne(2, rzPrintScaleMin(in));
    if (2 * b->edge >= b->height) b->edge = (b->height - 1) / 2;
  }
  b->inner_width = b->width - 2 * b->edge;
  b->inner_height = b->height - 2 * b->edge;
}

extern "C" int32_t rzDropdownButtonPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, const RECT* rect, uint32_t style) {
  if (style & RZ_DDLB_SHOWLIST) return rect->right;
  RZ_DROPDOWN_BUTTON b;
  rzDropdownButtonMetrics(in, rect->bottom - rect->top, &b);
  int32_t left = rect->right - b.width - 1;
  if (style & RZ_DDLB_ALLOWEDIT) left -= b.edge / 2;
  const RECT strip = {left - 1, rect->top, rect->right, rect->bottom};
  fill(c->dc, strip, GetBkColor(c->dc));
  const RECT outer = {left, rect->top + 1, left + b.width, rect->top + 1 + b.height};
  const RECT inner = {outer.left + b.edge, outer.top + b.edge, outer.right - b.edge, outer.bottom - b.edge};
  fill(c->dc, inner, GetSysColor(COLOR_BTNFACE));
  const double ratio = rzPrintScaleMin(in);
  const int32_t line = ratio >= 3 ? (static_cast<int32_t>(ratio) + 1) / 2 : 1;
  raised_edge(c->dc, outer, b.edge);
  arrow(c->dc, inner, line);
  return left;
}

extern "C" void rzDropdownCellPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, int32_t row, RZ_OBJECT* column,
                                    const RECT* rect) {
  auto* col = reinterpret_cast<RZ_COLUMN_OBJ*>(column);
  const uint32_t style = list_style(col);
  std::vector<char> text(static_cast<size_t>(rzTextScratchSize(in)));
  // UNFINISHED: in the show-definition state the cell shows the column
  // object's name, once that state is kept.
  const int32_t format_color = (col->edit_style & RZ_STYLE_CODE_MASK) == RZ_STYLE_DDRZ
                                   ? rzDropChildDisplayText(in, text.data(), row, column, 0)
                                   : rzCodeTableDisplayText(in, text.data(), row, column);
  rzFontSelect(in, col->font, c, 0);
  checkbox::cell_colors(in, c, col);
  if (format_color) rzTextColorSet(in, static_cast<uint32_t>(format_color), c);
  if (rzEvalAttrLong(in, col->border) == 0) rzDrawBorder(in, c, column, rect, kBoxBorder, nullptr);
  const int32_t button_left = rzDropdownButtonPaint(in, c, rect, style);
  RECT r = *rect;
  r.right = button_left;
  if (c->back_mode == 0) {
    RECT back = {rect->left, rect->top, button_left - 1, rect->bottom};
    fill(c->dc, back, GetBkColor(c->dc));
  }
  r.left += (style & (RZ_DDLB_ALLOWEDIT | RZ_DDLB_SHOWLIST)) ? 1 : 2;
  DrawTextA(c->dc, text.data(), -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}
