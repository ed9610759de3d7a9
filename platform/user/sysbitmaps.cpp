// The system bitmaps a null module names: each call makes a new bitmap the
// caller deletes, drawn in the system colours of the moment.
#include "wingdi.h"
#include "winuser.h"
#include "wm_icons.h"

namespace {

// The drop arrow of a combo box: a monochrome triangle pointing down, 7
// pixels wide and 4 high, the arrow in 0 bits (text colour when copied onto
// a colour surface) on 1 bits (background colour). Rows are word-aligned.
HBITMAP combo_arrow() {
  static const BYTE kRows[] = {0x01, 0xFF, 0x83, 0xFF, 0xC7, 0xFF, 0xEF, 0xFF};
  return CreateBitmap(7, 4, 1, 1, kRows);
}

// A bitmap in the screen's format, size cx x cy, that draw paints through
// a memory device context.
template <typename Draw>
HBITMAP drawn_bitmap(int cx, int cy, Draw draw) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// The size grip of a window's lower-right corner: the ridges
// DrawFrameControl draws, on button face, 13 pixels square.
HBITMAP size_grip() {
  const int kSide = 13;
  return drawn_bitmap(kSide, kSide, [&](HDC dc) {
    RECT r = {0, 0, kSide, kSide};
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  });
}

// A scroll arrow as DrawFrameControl draws it (pressed too), the size of
// a vertical scroll bar's arrow.
HBITMAP scroll_arrow(UINT state) {
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYVSCROLL);
  return drawn_bitmap(cx, cy, [&](HDC dc) {
    RECT r = {0, 0, cx, cy};
    DrawFrameControl(dc, &r, DFC_SCROLL, state);
  });
}

// The check boxes: cells of 13 x 13 pixels in 4 columns (clear, checked,
// pushed, pushed and checked) and 3 rows (check box, radio button, third-
// state check box), each the mark DrawFrameControl draws on button face.
HBITMAP check_boxes() {
  const int kCell = 13;
  static const UINT kRows[] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  static const UINT kColumns[] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
  return drawn_bitmap(4 * kCell, 3 * kCell, [&](HDC dc) {
    RECT all = {0, 0, 4 * kCell, 3 * kCell};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 4; ++column) {
        RECT r = {column * kCell, row * kCell, (column + 1) * kCell, (row + 1) * kCell};
        DrawFrameControl(dc, &r, DFC_BUTTON, kRows[row] | kColumns[column]);
      }
  });
}

}  // namespace

HBITMAP wm_system_bitmap(LPCSTR id) {
  if (!IS_INTRESOURCE(id)) return nullptr;
  switch ((WORD)(ULONG_PTR)id) {
    case OBM_COMBO: return combo_arrow();
    case OBM_BTSIZE: return size_grip();
    case OBM_CHECKBOXES: return check_boxes();
    case OBM_UPARROW: return scroll_arrow(DFCS_SCROLLUP);
    case OBM_DNARROW: return scroll_arrow(DFCS_SCROLLDOWN);
    case OBM_LFARROW: return scroll_arrow(DFCS_SCROLLLEFT);
    case OBM_RGARROW: return scroll_arrow(DFCS_SCROLLRIGHT);
    case OBM_UPARROWD: return scroll_arrow(DFCS_SCROLLUP | DFCS_PUSHED);
    case OBM_DNARROWD: return scroll_arrow(DFCS_SCROLLDOWN | DFCS_PUSHED);
    case OBM_LFARROWD: return scroll_arrow(DFCS_SCROLLLEFT | DFCS_PUSHED);
    case OBM_RGARROWD: return scroll_arrow(DFCS_SCROLLRIGHT | DFCS_PUSHED);
    default: return nullptr;
  }
}
