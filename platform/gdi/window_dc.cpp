// The surfaces of top-level windows and the DCs that draw on them for the
// window manager (gdi_window.h).
#include <string.h>

#include <algorithm>
#include <map>
#include <new>

#include "dc.h"
#include "gdi_window.h"
#include "screen.h"
#include "winsurface.h"

namespace kvgdi {
namespace {

// Larger than any screen the system shows.
constexpr long long kMaxSurfacePixels = 1 << 26;

// Never destroyed: a thread still ending its windows while the process
// exits (a session thread's apartment window) drops their surfaces after
// the static objects are gone.
std::map<HWND, std::unique_ptr<WinSurface>>& surfaces() {
  static auto* m = new std::map<HWND, std::unique_ptr<WinSurface>>;
  return *m;
}

// Callers hold gdi_mutex, as nothing here locks. A surface added by make starts at 0 by 0 with no
// pixels. The map owns it through a unique_ptr, so the returned pointer stays good while other
// windows are added, until its own entry is erased.
WinSurface* surface_of(HWND top, bool make) {
  auto& m = surfaces();
  auto it = m.find(top);
  if (it != m.end()) return it->second.get();
  if (!make) return nullptr;
  auto s = std::make_unique<WinSurface>();
  WinSurface* raw = s.get();
  m.emplace(top, std::move(s));
  return raw;
}

// Null also for a live DC that draws on no window surface, so the functions below refuse such
// handles.
Dc* window_dc(HDC h) {
  Dc* dc = find_dc(h);
  return dc && dc->win ? dc : nullptr;
}

}  // namespace

WinSurface* find_window_surface(HWND top) { return surface_of(top, false); }

// s must not be null. The DC and the surface point at each other from here on, and
// forget_window_dc undoes both links.
Dc* make_window_dc(WinSurface* s, HWND hwnd, POINT origin, const RECT* clip, int count) {
  Dc* dc = make_dc(OBJ_DC);
  if (!dc) return nullptr;
  dc->win = s;
  dc->hwnd = hwnd;
  dc->origin = origin;
  dc->win_clip.set_rects(clip, clip ? count : 0);
  s->dcs.push_back(dc);
  return dc;
}

void forget_window_dc(Dc* dc) {
  auto& v = dc->win->dcs;
  v.erase(std::remove(v.begin(), v.end(), dc), v.end());
  dc->win = nullptr;
}

}  // namespace kvgdi

using namespace kvgdi;

void gdi_surface_set_size(HWND top, int width, int height) {
  Lock lock(gdi_mutex());
  WinSurface* s = surface_of(top, true);
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == s->width && height == s->height) return;
  // Multiplied as long long because int would overflow: 65536 by 65536 is 2^32. 8192 by 8192 is
  // exactly the limit and passes.
  if ((long long)width * height > kMaxSurfacePixels) return;  // the old size stays
  std::unique_ptr<uint32_t[]> px(new (std::nothrow) uint32_t[(size_t)width * height]);
  if (!px && width && height) return;  // out of memory
  for (size_t i = 0; i < (size_t)width * height; ++i) px[i] = kWhite;
  int w = std::min(width, s->width), h = std::min(height, s->height);
  // Row by row, since the two widths differ: from 100 by 50 to 80 by 60, 50 rows of 80 pixels are
  // copied and the last 10 rows stay white.
  for (int y = 0; y < h; ++y) memcpy(&px[(size_t)y * width], &s->px[(size_t)y * s->width], w * 4);
  s->px = std::move(px);
  s->width = width;
  s->height = height;
  notify_damage();
}

void gdi_surface_drop(HWND top) {
  Lock lock(gdi_mutex());
  WinSurface* s = surface_of(top, false);
  if (!s) return;
  // Walks a copy, so the loop does not rely on the list staying unchanged while DCs are freed.
  for (Dc* dc : std::vector<Dc*>(s->dcs)) {
    dc->win = nullptr;
    free_dc(dc);
  }
  surfaces().erase(top);
  notify_damage();
}

HDC gdi_window_dc(HWND top, HWND hwnd, POINT origin, const RECT* clip, int count) {
  Lock lock(gdi_mutex());
  Dc* dc = make_window_dc(surface_of(top, true), hwnd, origin, clip, count);
  return dc ? (HDC)dc->handle : nullptr;
}

BOOL gdi_window_dc_set_clip(HDC h, const RECT* clip, int count) {
  Lock lock(gdi_mutex());
  Dc* dc = window_dc(h);
  if (!dc) return FALSE;
  dc->win_clip.set_rects(clip, clip ? count : 0);
  return TRUE;
}

BOOL gdi_window_dc_free(HDC h) {
  Lock lock(gdi_mutex());
  Dc* dc = window_dc(h);
  if (!dc) return FALSE;
  // Unlinked before it is freed, or the surface would keep a dangling pointer in its list.
  forget_window_dc(dc);
  free_dc(dc);
  notify_damage();
  return TRUE;
}

HWND gdi_window_dc_hwnd(HDC h) {
  Lock lock(gdi_mutex());
  Dc* dc = window_dc(h);
  return dc ? dc->hwnd : nullptr;
}

// The surface keeps ownership: the pointer is good only until the window's size changes or its
// surface is dropped.
const unsigned int* gdi_surface_pixels(HWND top, int* width, int* height) {
  Lock lock(gdi_mutex());
  WinSurface* s = surface_of(top, false);
  if (width) *width = s ? s->width : 0;
  if (height) *height = s ? s->height : 0;
  return s ? s->px.get() : nullptr;
}
