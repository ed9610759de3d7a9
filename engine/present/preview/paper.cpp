// The preview's paper: the white sheet, the blue frame of its margins and,
// with rulers on, the rulers around it with their ticks, numbers and the
// marks of the four margins.
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "core/api/rzunits.h"
#include "present/api/rzpreview.h"
#include "preview_local.h"

using namespace rzpreview;

namespace {

// "ＭＳ ゴシック" in code page 932.
constexpr char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
// A COLORREF holds blue in its high byte, so this value is pure blue.
constexpr COLORREF kMarginFrame = 0xFF0000;
constexpr COLORREF kMarkFill = 0x808080;

// An explicit unit wins; otherwise the Windows regional setting decides, where 1 means inches. A
// missing setting also counts as 1.
bool metric(const RZ_INSTANCE* in) {
  if (in->units == RZ_UNITS_CM) return true;
  if (in->units == RZ_UNITS_INCH) return false;
  return GetProfileIntA("intl", "iMeasure", 1) != 1;
}

// Made on first use and kept in the instance, so callers select it but must not delete it. The
// negative height asks for a 7 point character height: -9 at 96 dpi.
HFONT ruler_font(RZ_INSTANCE* in) {
  if (!in->ruler_font)
    in->ruler_font = CreateFontA(-7 * screen_dpi(in, false) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0,
                                 0, 0, kGothic);
  return in->ruler_font;
}

void line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// One ruler's ticks and numbers; across for the horizontal rulers. start
// is the sheet's zoomed offset, span the zoomed physical size, edge the
// ruler's inner edge and inward the direction into the sheet.
struct Ruler {
  HDC dc;
  int32_t thickness, count, span, start;
  bool is_metric, sparse;
  void draw(bool across, int32_t edge, int32_t inward) const {
    for (int32_t i = 0; i <= count; ++i) {
      // Numbered ticks fall on multiples of 10 or 16, which are even, so thinning out the odd
      // ticks loses no number.
      if (sparse && (i & 1)) continue;
      // Each tick is worked out from the start, not from the one before, so rounding does not add
      // up. With a count of 136 over 816 pixels, tick 16 lies 96 pixels in. The 64-bit product
      // avoids overflow, and a count of 0 divides by 1.
      const int32_t at = start + static_cast<int32_t>(static_cast<int64_t>(i) * span / (count ? count : 1));
      const int32_t length = rzRulerTickLength(thickness, i, is_metric);
      const int32_t outer = edge - inward * length;
      if (across) line(dc, at, outer, at, edge);
      else line(dc, outer, at, edge, at);
      const int32_t unit = is_metric ? 10 : 16;
      // The zero tick gets no number.
      if (i == 0 || i % unit) continue;
      char number[16];
      snprintf(number, sizeof number, "%d", static_cast<int>(i / unit));
      const int32_t far = edge - inward * thickness;
      // Text is placed by its top left corner. A top or left ruler therefore starts it at the
      // outer side, a bottom or right one at the inner edge, and both stay within the strip.
      const int32_t corner = inward > 0 ? far : edge;
      if (across) TextOutA(dc, at + 2, corner, number, static_cast<int>(strlen(number)));
      else TextOutA(dc, corner + 1, at + 1, number, static_cast<int>(strlen(number)));
    }
  }
};

// Counts millimetres or sixteenths of an inch, rounded down at each division. 816 pixels at 96 dpi
// give 85 tenths of an inch and so 215 millimetres, or 136 sixteenths.
int32_t tick_count(int32_t physical, int32_t dpi, bool is_metric) {
  return is_metric ? (physical * 10 / dpi) * 254 / 100 : physical * 16 / dpi;
}

// Measures with the font selected in dc, so the ruler font must be in place first. The result is
// even and at least 4: a width of 9 gives 5, then 6. A failed measurement leaves 0 and yields 4.
int32_t mark_half_width(HDC dc) {
  SIZE w{};
  GetTextExtentPoint32A(dc, "w", 1, &w);
  int32_t half = (w.cx + 1) / 2;
  half += half & 1;
  return half < 4 ? 4 : half;
}

}  // namespace

// The tests run from the coarsest division to the finest, and the first match wins. For a
// thickness of 16 the metric lengths are 14, 9 and 4, and the inch lengths 14, 11, 9, 6 and 4.
extern "C" int32_t rzRulerTickLength(int32_t t, int32_t i, int is_metric) {
  const int32_t base = t * 3 / 4;
  if (is_metric) {
    if (i % 10 == 0) return t * 7 / 8;
    if (i % 5 == 0) return base * 12 / 16;
    return base * 6 / 16;
  }
  if (i % 16 == 0) return t * 7 / 8;
  if (i % 8 == 0) return base * 15 / 16;
  if (i % 4 == 0) return base * 12 / 16;
  if (i % 2 == 0) return base * 9 / 16;
  return base * 6 / 16;
}

// Uses the pen and brush the caller has selected. With edge 20, inward 1 and half 4, the tip is at
// 20, the shoulders at 16 and the back at 12.
extern "C" void rzRulerMarginMark(HDC dc, int across, int32_t p, int32_t edge, int32_t inward, int32_t half) {
  // The tip on the ruler's inner edge, the body reaching out from it.
  const int32_t shoulder = edge - inward * half, back = edge - inward * 2 * half;
  POINT points[5];
  if (across)
    points[0] = {p, edge}, points[1] = {p + half, shoulder}, points[2] = {p + half, back},
    points[3] = {p - half, back}, points[4] = {p - half, shoulder};
  else
    points[0] = {edge, p}, points[1] = {shoulder, p + half}, points[2] = {back, p + half},
    points[3] = {back, p - half}, points[4] = {shoulder, p - half};
  Polygon(dc, points, 5);
}

extern "C" void rzPreviewPaperPaint(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c) {
  HDC dc = c->dc;
  const int32_t h = pane_offset_x(in, c->pane), v = page_offset_y(in);
  const int32_t rx = rzRulerThickness(in, 1), ry = rzRulerThickness(in, 0);
  const int32_t pw = in->page_width, ph = in->page_height;
  HGDIOBJ old_font = SelectObject(dc, ruler_font(in));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // Rectangle leaves out its right and bottom edges, hence the added 1 on both.
  Rectangle(dc, rx - h, ry - v, pw - h - rx + 1, ph - ry - v + 1);
  if (!(in->style & kNoMarginsOrRulers)) {
    HPEN frame = CreatePen(PS_SOLID, 1, kMarginFrame);
    SelectObject(dc, frame);
    // The hollow brush keeps the frame from filling its inside.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, in->preview_margin_left - h, in->preview_margin_top - v, pw - in->preview_margin_right - h + 1,
              ph - in->preview_margin_bottom - v + 1);
    // A pen still selected in a device context cannot be deleted, so the stock pen goes in first;
    // it also draws the ticks below.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(frame);
  }
  if (rx > 0 && ry > 0) {
    const bool is_metric = metric(in);
    const int32_t z = in->preview_zoom > 0 ? in->preview_zoom : 100;
    const bool sparse = in->preview_zoom > 0 && in->preview_zoom < 50;
    const int32_t span_x = in->physical_page_width * z / 100, span_y = in->physical_page_height * z / 100;
    // Ticks are counted on the unzoomed size but spread over the zoomed span, so zooming changes
    // their spacing and not their number.
    const Ruler across{dc, ry, tick_count(in->physical_page_width, screen_dpi(in, true), is_metric), span_x, rx - h,
                       is_metric, sparse};
    const Ruler down{dc, rx, tick_count(in->physical_page_height, screen_dpi(in, false), is_metric), span_y, ry - v,
                     is_metric, sparse};
    // Ticks and numbers are drawn before the marks, which then lie on top of them.
    across.draw(true, ry - v, 1);
    across.draw(true, ph - ry - v, -1);
    down.draw(false, rx - h, 1);
    down.draw(false, pw - rx - h, -1);
    HBRUSH fill = CreateSolidBrush(kMarkFill);
    SelectObject(dc, fill);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    const int32_t half = mark_half_width(dc);
    for (int32_t x : {in->preview_margin_left - h, pw - in->preview_margin_right - h}) {
      rzRulerMarginMark(dc, 1, x, ry - v, 1, half);
      rzRulerMarginMark(dc, 1, x, ph - ry - v, -1, half);
    }
    for (int32_t y : {in->preview_margin_top - v, ph - in->preview_margin_bottom - v}) {
      rzRulerMarginMark(dc, 0, y, rx - h, 1, half);
      rzRulerMarginMark(dc, 0, y, pw - rx - h, -1, half);
    }
    // Takes the grey brush out of the device context so that it can be deleted.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(fill);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_font);
}
