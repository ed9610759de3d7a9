// GetUpdateRgn: a window's update region as a GDI region.
#include <vector>

#include "errhandlingapi.h"
#include "rects.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_state.h"

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  RectList update = w ? w->update : RectList();
  wm_unlock();
  if (!w) return ERROR;
  // The update region's rectangles do not overlap: region data takes them as they are.
  std::vector<char> buf(sizeof(RGNDATAHEADER) + update.size() * sizeof(RECT));
  RGNDATA* data = (RGNDATA*)buf.data();
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, (DWORD)update.size(),
                            (DWORD)(update.size() * sizeof(RECT)), rects_bounds(update)};
  std::copy(update.begin(), update.end(), (RECT*)data->Buffer);
  HRGN made = ExtCreateRegion(nullptr, (DWORD)buf.size(), data);
  int kind = made ? CombineRgn(hRgn, made, nullptr, RGN_COPY) : ERROR;
  if (made) DeleteObject(made);
  // Erasing as GetUpdateRect erases.
  if (kind != ERROR && bErase) GetUpdateRect(hWnd, nullptr, TRUE);
  return kind;
}
