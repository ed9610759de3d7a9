// DrawFrameControl: push buttons, check boxes, radio buttons, scroll arrows
// and size grips, caption buttons and menu marks as the standard controls
// and the window manager draw them. A hot control looks like a plain one.
#include <algorithm>

#include "canvas.h"
#include "edges.h"

using namespace kvgdi;

namespace {

// The art of a radio button, 12 x 12: 'o' the outer ring, 'i' the inner
// ring, 'w' the inside, 'd' the inside's dot when checked. Ring pixels above
// the rising diagonal take the top-left colour, the others the bottom-right one.
const char* const kRadio[12] = {
    "....oooo....", "..ooiiiioo..", ".oiiwwwwiio.", ".oiwwwwwwio.", "oiwwwddwwwio", "oiwwddddwwio",
    "oiwwddddwwio", "oiwwwddwwwio", ".oiwwwwwwio.", ".oiiwwwwiio.", "..ooiiiioo..", "....oooo....",
};

// The marks of the caption buttons, '#' the ink, centred on the face:
// close, minimize, maximize, restore, help.
struct Mark {
  int w, h;
  const char* rows[9];
};
const Mark kCaptionMarks[5] = {
    {8, 7, {"##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##"}},
    {6, 7, {"......", "......", "......", "......", "......", "######", "######"}},
    {9, 9,
     {"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
      "#########"}},
    {8, 8, {"..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "######.."}},
    {6, 9, {".####.", "##..##", "....##", "...##.", "..##..", "..##..", "......", "..##..", "..##.."}},
};

// The menu marks: the check mark (check boxes too), a bullet and the submenu arrow.
const Mark kMenuMarks[3] = {
    {7, 7, {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}},
    {4, 4, {".##.", "####", "####", ".##."}},
    {4, 7, {"#...", "##..", "###.", "####", "###.", "##..", "#..."}},
};

// A mark centred on r, moved by dx, dy; mirrored, right to left.
void mark(const Canvas& c, const RECT& r, const Mark& g, int dx, int dy, const Paint& p, bool mirrored = false) {
  int x = r.left + (r.right - r.left - g.w) / 2 + dx, y = r.top + (r.bottom - r.top - g.h) / 2 + dy;
  for (int j = 0; j < g.h; ++j)
    for (int i = 0; i < g.w; ++i)
      if (g.rows[j][mirrored ? g.w - 1 - i : i] == '#') fill_rect(c, RECT{x + i, y + j, x + i + 1, y + j + 1}, p, 0xF0);
}

// A square of side n centred vertically at the left of r.
RECT square_in(const RECT& r, int n) {
  int top = r.top + (r.bottom - r.top - n) / 2;
  return RECT{r.left, top, r.left + n, top + n};
}

void art(const Canvas& c, int x, int y, const char* const* rows, int h, char key, const Paint& p) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] == key) fill_rect(c, RECT{x + i, y + j, x + i + 1, y + j + 1}, p, 0xF0);
}

void radio(const Canvas& c, const RECT& r, UINT state) {
  RECT b = square_in(r, 12);
  if (state & DFCS_BUTTONRADIOMASK) {
    Paint white = solid_paint(c.s, RGB(255, 255, 255)), black = solid_paint(c.s, 0);
    fill_rect(c, b, white, 0xF0);
    for (char k : {'o', 'i', 'w', 'd'}) art(c, b.left, b.top, kRadio, 12, k, black);
    return;
  }
  bool flat = state & (DFCS_FLAT | DFCS_MONO);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) {
      char k = kRadio[j][i];
      bool lt = i + j < 11;
      int colour;
      if (k == 'o') colour = flat ? COLOR_WINDOWFRAME : lt ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      else if (k == 'i') colour = flat ? COLOR_WINDOWFRAME : lt ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
      else if (k == 'w' || k == 'd') colour = state & (DFCS_INACTIVE | DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW;
      else continue;
      if (k == 'd' && (state & DFCS_CHECKED)) colour = state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
      fill_rect(c, RECT{b.left + i, b.top + j, b.left + i + 1, b.top + j + 1}, sys_paint(c, colour), 0xF0);
    }
}

void check_box(const Canvas& c, const RECT& r, UINT state) {
  RECT box = square_in(r, std::min<int>(13, std::min(r.right - r.left, r.bottom - r.top)));
  UINT flat = state & DFCS_MONO ? BF_MONO : state & DFCS_FLAT ? BF_FLAT : 0;
  edge_rect(&c, box, EDGE_SUNKEN, BF_RECT | flat);
  bool three = (state & 0xFF) == DFCS_BUTTON3STATE;
  bool grey_box = (state & (DFCS_INACTIVE | DFCS_PUSHED)) || (three && (state & DFCS_CHECKED));
  fill_rect(c, box, sys_paint(c, grey_box ? COLOR_BTNFACE : COLOR_WINDOW), 0xF0);
  if (!(state & DFCS_CHECKED)) return;
  int ink = state & DFCS_INACTIVE ? COLOR_GRAYTEXT : three ? COLOR_BTNSHADOW : COLOR_BTNTEXT;
  mark(c, box, kMenuMarks[0], 0, 0, sys_paint(c, ink));
}

// A triangle pointing along kind (DFCS_SCROLLUP ...) centred in r (device
// units), depth lines from its tip: 4 lines, 7 pixels wide, in a 16-pixel button.
void arrow(const Canvas& c, const RECT& r, UINT kind, int depth, const Paint& p) {
  int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  for (int k = 0; k < depth; ++k) {
    int half = k;  // the row k from the tip is 2k + 1 pixels long
    int step = k - depth / 2;
    switch (kind) {
      case DFCS_SCROLLUP: fill_rect(c, RECT{cx - half, cy + step, cx + half + 1, cy + step + 1}, p, 0xF0); break;
      case DFCS_SCROLLDOWN:
      case DFCS_SCROLLCOMBOBOX:
        fill_rect(c, RECT{cx - half, cy - step, cx + half + 1, cy - step + 1}, p, 0xF0);
        break;
      case DFCS_SCROLLLEFT: fill_rect(c, RECT{cx + step, cy - half, cx + step + 1, cy + half + 1}, p, 0xF0); break;
      case DFCS_SCROLLRIGHT: fill_rect(c, RECT{cx - step, cy - half, cx - step + 1, cy + half + 1}, p, 0xF0); break;
    }
  }
}

// A raised face, sunken when pushed, on the device rectangle d; leaves d the
// inside. A transparent face leaves its middle as it was.
void button_face(const Canvas* c, RECT& d, UINT state) {
  UINT flat = state & DFCS_MONO ? BF_MONO : state & DFCS_FLAT ? BF_FLAT : 0;
  UINT edge = state & (DFCS_PUSHED | DFCS_CHECKED) ? EDGE_SUNKEN : EDGE_RAISED;
  edge_rect(c, d, edge, BF_RECT | BF_SOFT | (state & DFCS_TRANSPARENT ? 0 : BF_MIDDLE) | flat);
}

// The size grip in the lower-right corner of r (the lower-left one when
// mirrored): three ridges across the corner, each two shadow lines with a
// highlight line above them, on the face.
void size_grip(const Canvas& c, const RECT& r, UINT state, bool mirrored) {
  if (!(state & DFCS_TRANSPARENT)) fill_rect(c, r, sys_paint(c, COLOR_BTNFACE), 0xF0);
  int n = std::min(r.right - r.left, r.bottom - r.top);
  Paint shadow = sys_paint(c, COLOR_BTNSHADOW), light = sys_paint(c, COLOR_BTNHIGHLIGHT);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Distance from the corner along the diagonal: 1, 2 shadow, 3 light, 4 none, ...
      int t = i + j, k = t % 4;
      if (t == 0 || t > 11 || k == 0) continue;
      int x = mirrored ? r.left + i : r.right - 1 - i, y = r.bottom - 1 - j;
      fill_rect(c, RECT{x, y, x + 1, y + 1}, k == 3 ? light : shadow, 0xF0);
    }
}

}  // namespace

BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !lprc) return FALSE;
  Canvas canvas;
  const Canvas* c = open_canvas(dc, canvas) ? &canvas : nullptr;
  RECT d = to_device(dc, *lprc);
  UINT kind = uState & 0xFF;
  if (uType == DFC_BUTTON && kind == DFCS_BUTTONPUSH) {
    RECT in = d;
    button_face(c, in, uState);
    if (uState & DFCS_ADJUSTRECT) *lprc = to_logical(dc, in, *lprc);
    return TRUE;
  }
  if (uType == DFC_BUTTON && (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK))) {
    if (c) radio(*c, d, uState);
    return TRUE;
  }
  if (uType == DFC_BUTTON && (kind == DFCS_BUTTONCHECK || kind == DFCS_BUTTON3STATE)) {
    if (c) check_box(*c, d, uState);
    return TRUE;
  }
  if (uType == DFC_SCROLL && (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT)) {
    if (c) size_grip(*c, d, uState, kind == DFCS_SCROLLSIZEGRIPRIGHT);
    return TRUE;
  }
  if (uType == DFC_SCROLL && kind <= DFCS_SCROLLCOMBOBOX && kind != 4) {
    int depth = std::max<int>(1, (std::min(d.right - d.left, d.bottom - d.top) + 2) / 4);
    button_face(c, d, uState);
    if (!c) return TRUE;
    if (uState & DFCS_PUSHED) d = RECT{d.left + 1, d.top + 1, d.right + 1, d.bottom + 1};
    if (uState & DFCS_INACTIVE) {
      // Greyed: a grey arrow over its white shadow.
      arrow(*c, RECT{d.left + 1, d.top + 1, d.right + 1, d.bottom + 1}, kind, depth, sys_paint(*c, COLOR_BTNHIGHLIGHT));
      arrow(*c, d, kind, depth, sys_paint(*c, COLOR_GRAYTEXT));
    } else {
      arrow(*c, d, kind, depth, sys_paint(*c, COLOR_BTNTEXT));
    }
    return TRUE;
  }
  if (uType == DFC_CAPTION && kind <= DFCS_CAPTIONHELP) {
    button_face(c, d, uState);
    if (!c) return TRUE;
    int shift = uState & DFCS_PUSHED ? 1 : 0;
    if (uState & DFCS_INACTIVE) {
      mark(*c, d, kCaptionMarks[kind], shift + 1, shift + 1, sys_paint(*c, COLOR_BTNHIGHLIGHT));
      mark(*c, d, kCaptionMarks[kind], shift, shift, sys_paint(*c, COLOR_GRAYTEXT));
    } else {
      mark(*c, d, kCaptionMarks[kind], shift, shift, sys_paint(*c, COLOR_BTNTEXT));
    }
    return TRUE;
  }
  // Menu marks are black on white for the menu to copy through a mask; a
  // transparent one leaves the white out.
  if ((uType == DFC_MENU || uType == DFC_POPUPMENU) && kind <= DFCS_MENUARROWRIGHT && kind != 3) {
    if (!c) return TRUE;
    if (!(uState & DFCS_TRANSPARENT)) fill_rect(*c, d, solid_paint(c->s, RGB(255, 255, 255)), 0xF0);
    const Mark& g = kMenuMarks[kind == DFCS_MENUCHECK ? 0 : kind == DFCS_MENUBULLET ? 1 : 2];
    mark(*c, d, g, 0, 0, solid_paint(c->s, 0), kind == DFCS_MENUARROWRIGHT);
    return TRUE;
  }
  return FALSE;
}
