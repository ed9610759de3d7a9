// Drawing icons and cursors: the AND mask takes away what the image covers
// (SRCAND), then the image is XORed on (SRCINVERT), so that a mask bit 1
// with image black leaves the background and with image white inverts it.
#include <mutex>

#include "errhandlingapi.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_icons.h"

namespace {

// The records' bitmaps are selected into a DC while they are drawn; one
// drawing at a time.
std::mutex g_draw_lock;

}  // namespace

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  const IconRecord* r = icon_record(hIcon);
  if (!r) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  if (!(diFlags & DI_NORMAL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!cxWidth) cxWidth = diFlags & DI_DEFAULTSIZE ? GetSystemMetrics(r->icon ? SM_CXICON : SM_CXCURSOR) : r->width;
  if (!cyWidth) cyWidth = diFlags & DI_DEFAULTSIZE ? GetSystemMetrics(r->icon ? SM_CYICON : SM_CYCURSOR) : r->height;
  // Drawing on the brush's background gives what drawing off the screen first would.
  if (hbrFlickerFreeDraw) {
    RECT box{xLeft, yTop, xLeft + cxWidth, yTop + cyWidth};
    FillRect(hdc, &box, hbrFlickerFreeDraw);
  }
  if (!r->mask) return TRUE;  // the system's images carry no pictures
  std::lock_guard<std::mutex> hold(g_draw_lock);
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return FALSE;
  // Monochrome sources draw 0 black and 1 white.
  COLORREF text = SetTextColor(hdc, RGB(0, 0, 0)), back = SetBkColor(hdc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(mem, r->mask);
  const bool both = (diFlags & DI_NORMAL) == DI_NORMAL;
  BOOL done = old != nullptr;
  if (done && (diFlags & DI_MASK))
    done = StretchBlt(hdc, xLeft, yTop, cxWidth, cyWidth, mem, 0, 0, r->width, r->height, both ? SRCAND : SRCCOPY);
  if (done && (diFlags & DI_IMAGE)) {
    // A monochrome image lies below its mask.
    int from = 0;
    if (r->color)
      done = SelectObject(mem, r->color) != nullptr;
    else
      from = r->height;
    if (done)
      done = StretchBlt(hdc, xLeft, yTop, cxWidth, cyWidth, mem, 0, from, r->width, r->height,
                        both ? SRCINVERT : SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  SetTextColor(hdc, text);
  SetBkColor(hdc, back);
  return done;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
