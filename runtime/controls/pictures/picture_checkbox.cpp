// Check-box cells cut from the check-box bitmap, a grid of 4 columns and 3
// rows: the system's, or the runtime library's own of the old look.
#include "controls/api/kvshr.h"
#include "controls/api/ospicture.h"

namespace {

constexpr int kCheckBoxes = 32759;  // the system's check-box bitmap
constexpr int kOwnCheckBoxes = 5;   // the runtime library's bitmap of the old look

// The cell size, measured once.
int16_t g_cell_width = 0, g_cell_height = 0;

SIZE cell_of(HBITMAP b) {
  BITMAP bm{};
  if (!b || !GetObjectA(b, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth / 4, bm.bmHeight / 3};
}

}  // namespace

HBITMAP KVAPI osLoadCheckBoxBitmap(uint32_t cell, COLORREF background, int32_t own_style) {
  HBITMAP grid = own_style && !KVSHR_NewShell ? LoadBitmapA(KVSHR_Instance, MAKEINTRESOURCEA(kOwnCheckBoxes))
                                              : LoadBitmapA(nullptr, MAKEINTRESOURCEA(kCheckBoxes));
  const SIZE s = cell_of(grid);
  HBITMAP result = nullptr;
  if (s.cx > 0 && s.cy > 0) {
    HDC screen = GetDC(nullptr);
    result = CreateCompatibleBitmap(screen, s.cx, s.cy);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (result && from && to) {
      HGDIOBJ old_from = SelectObject(from, grid), old_to = SelectObject(to, result);
      RECT all{0, 0, s.cx, s.cy};
      HBRUSH brush = CreateSolidBrush(background);
      FillRect(to, &all, brush);
      DeleteObject(brush);
      BitBlt(to, 0, 0, s.cx, s.cy, from, (int)(cell >> 16) * s.cx, (int)(cell & 0xFFFF) * s.cy, SRCCOPY);
      SelectObject(from, old_from);
      SelectObject(to, old_to);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
  }
  if (grid) DeleteObject(grid);
  return result;
}

void KVAPI osLoadCheckBoxBitmapSize(int16_t* height, int16_t* width) {
  if (!g_cell_width) {
    // The measure is that of one cell of the system's bitmap (column 1, row 0).
    HBITMAP cell = osLoadCheckBoxBitmap(1u << 16, RGB(255, 255, 255), 0);
    BITMAP bm{};
    if (cell && GetObjectA(cell, sizeof bm, &bm)) {
      g_cell_width = (int16_t)bm.bmWidth;
      g_cell_height = (int16_t)bm.bmHeight;
    }
    if (cell) DeleteObject(cell);
  }
  if (height) *height = g_cell_height;
  if (width) *width = g_cell_width;
}
