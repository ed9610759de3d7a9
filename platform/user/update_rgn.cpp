// Update regions as GDI regions: GetUpdateRgn, and the rectangles of a
// region for InvalidateRgn, ValidateRgn, RedrawWindow and GetDCEx.
#include <vector>

#include "errhandlingapi.h"
#include "rects.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_paint.h"
#include "wm_state.h"

bool wm_rgn_rects(HRGN rgn, RectList* out) {
  out->clear();
  DWORD size = GetRegionData(rgn, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return false;
  std::vector<char> buf(size);
  RGNDATA* data = (RGNDATA*)buf.data();
  if (!GetRegionData(rgn, size, data)) return false;
  const RECT* rects = (const RECT*)data->Buffer;
  out->assign(rects, rects + data->rdh.nCount);
  return true;
}

HRGN wm_rgn_of_rects(const RectList& rects) {
  // Region data takes rectangles that do not overlap as they are.
  std::vector<char> buf(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATA* data = (RGNDATA*)buf.data();
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, (DWORD)rects.size(),
                            (DWORD)(rects.size() * sizeof(RECT)), rects_bounds(rects)};
  std::copy(rects.begin(), rects.end(), (RECT*)data->Buffer);
  return ExtCreateRegion(nullptr, (DWORD)buf.size(), data);
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  wm_lock();
  WmWindow* w = wm_window_or_error(hWnd);
  RectList update = w ? w->update : RectList();
  wm_unlock();
  if (!w) return ERROR;
  HRGN made = wm_rgn_of_rects(update);
  int kind = made ? CombineRgn(hRgn, made, nullptr, RGN_COPY) : ERROR;
  if (made) DeleteObject(made);
  // Erasing as GetUpdateRect erases.
  if (kind != ERROR && bErase) GetUpdateRect(hWnd, nullptr, TRUE);
  return kind;
}
