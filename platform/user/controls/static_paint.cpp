// How static controls look: text aligned by the kind, filled and framed
// rectangles in the 3-D colours, etched lines and frames, a bitmap or an
// icon at the top left; SS_SUNKEN adds a sunken edge.
#include "control_paint.h"
#include "winbtn.h"

namespace {

// The colour of the filled and framed rectangle kinds, -1 for the others.
int rect_colour(DWORD kind) {
  switch (kind) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_3DDKSHADOW;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_3DSHADOW;
    case SS_WHITERECT:
    case SS_WHITEFRAME: return COLOR_3DHILIGHT;
    default: return -1;
  }
}

UINT text_format(DWORD style) {
  UINT f = style & SS_NOPREFIX ? DT_NOPREFIX : 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return f | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return f | DT_RIGHT | DT_WORDBREAK;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return f | DT_LEFT | DT_SINGLELINE;
    default: return f | DT_LEFT | DT_WORDBREAK;
  }
}

void draw_bitmap(HDC dc, HANDLE image) {
  BITMAP bm = {};
  if (!image || !GetObjectA(image, sizeof bm, &bm)) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = SelectObject(source, image);
  BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

void static_paint(HWND hwnd, DWORD style, WPARAM font, HANDLE image) {
  ControlCanvas c;
  if (!control_canvas_open(&c, hwnd, true, font, WM_CTLCOLORSTATIC)) return;
  DWORD kind = style & SS_TYPEMASK;
  RECT r = c.client;
  int colour = rect_colour(kind);
  if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
    FillRect(c.dc, &r, (HBRUSH)(ULONG_PTR)(colour + 1));
  } else if (colour >= 0) {
    FrameRect(c.dc, &r, (HBRUSH)(ULONG_PTR)(colour + 1));
  } else if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME) {
    DrawEdge(c.dc, &r, EDGE_ETCHED, kind == SS_ETCHEDHORZ ? BF_TOP : kind == SS_ETCHEDVERT ? BF_LEFT : BF_RECT);
  } else {
    FillRect(c.dc, &r, c.brush);
    if (kind == SS_BITMAP) {
      draw_bitmap(c.dc, image);
    } else if (kind == SS_ICON) {
      if (image) DrawIconEx(c.dc, 0, 0, (HICON)image, 0, 0, 0, nullptr, DI_NORMAL);
    } else if (kind == SS_ENHMETAFILE) {
      // The picture is stretched over the client area.
      if (image) PlayEnhMetaFile(c.dc, (HENHMETAFILE)image, &r);
    } else {
      std::string text = control_text(hwnd);
      RECT t = r;
      control_draw_text(c.dc, text, &t, text_format(style), style & WS_DISABLED);
    }
  }
  if (style & SS_SUNKEN) DrawEdge(c.dc, &r, BDR_SUNKENOUTER, BF_RECT);
  control_canvas_close(&c);
}
