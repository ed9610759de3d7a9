// The screen DC. It reads the desktop as the top-level windows compose it
// over the desktop colour, and draws on an overlay above all of them: a
// pixel of the overlay that differs from the windows' composition is one a
// screen DC drew, and stays; the others follow the windows each time the
// screen is composed again (before every drawing or reading on it).
#include "screen.h"

#include <string.h>
#include <strings.h>

#include <atomic>
#include <new>
#include <utility>
#include <vector>

#include "dc.h"
#include "errhandlingapi.h"
#include "gdi_printer.h"
#include "gdi_window.h"
#include "winerror.h"

namespace kvgdi {
namespace {

std::atomic<GDI_TOP_LEVELS> g_top_levels{nullptr};
std::atomic<GDI_WINDOW_PLACE> g_place{nullptr};

struct Screen {
  WinSurface overlay;
  std::unique_ptr<uint32_t[]> base;  // the windows as last composed
  std::vector<std::pair<HWND, RECT>> layout;  // bottom first
};

// The pixels are made when the screen is first composed: a screen DC made
// only to stand for the display (a reference for bitmaps, device caps)
// never touches the two screen-sized buffers.
Screen& screen() {
  static Screen* s = [] {
    Screen* n = new Screen;
    n->overlay.width = kScreenWidth;
    n->overlay.height = kScreenHeight;
    n->overlay.refresh = [](WinSurface&) { composed_screen(); };
    return n;
  }();
  return *s;
}

void compose(const std::vector<std::pair<HWND, RECT>>& layout, uint32_t* out) {
  std::fill(out, out + kScreenWidth * kScreenHeight, to_pixel(GetSysColor(COLOR_DESKTOP)));
  for (const auto& [top, r] : layout) {
    WinSurface* s = find_window_surface(top);
    if (!s || !s->px) continue;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.top + s->height, kScreenHeight); ++y) {
      int x0 = std::max<int>(r.left, 0), x1 = std::min<int>(r.left + s->width, kScreenWidth);
      if (x0 < x1)
        memcpy(out + (size_t)y * kScreenWidth + x0, s->px.get() + (size_t)(y - r.top) * s->width + (x0 - r.left),
               (size_t)(x1 - x0) * 4);
    }
  }
}

}  // namespace

void capture_screen_layout() {
  GDI_TOP_LEVELS f = g_top_levels.load();
  std::vector<HWND> tops;
  std::vector<RECT> rects;
  int n = 0;
  if (f) {
    n = f(nullptr, nullptr, 0);
    tops.resize(std::max(n, 0));
    rects.resize(tops.size());
    n = std::min<int>(f(tops.data(), rects.data(), (int)tops.size()), (int)tops.size());
  }
  Lock lock(gdi_mutex());
  Screen& s = screen();
  s.layout.clear();
  for (int i = 0; i < n; ++i) s.layout.emplace_back(tops[i], rects[i]);
}

WinSurface& composed_screen() {
  Screen& s = screen();
  if (!s.overlay.px) {
    // The first composition: nothing is drawn over the windows yet.
    s.overlay.px.reset(new uint32_t[kScreenWidth * kScreenHeight]);
    s.base.reset(new uint32_t[kScreenWidth * kScreenHeight]);
    compose(s.layout, s.base.get());
    memcpy(s.overlay.px.get(), s.base.get(), sizeof(uint32_t) * kScreenWidth * kScreenHeight);
    return s.overlay;
  }
  std::unique_ptr<uint32_t[]> now(new (std::nothrow) uint32_t[kScreenWidth * kScreenHeight]);
  if (!now) return s.overlay;
  compose(s.layout, now.get());
  uint32_t* px = s.overlay.px.get();
  for (size_t i = 0; i < (size_t)kScreenWidth * kScreenHeight; ++i)
    if (px[i] == s.base[i]) px[i] = now[i];
  s.base = std::move(now);
  return s.overlay;
}

bool window_place(HWND hwnd, HWND* top, RECT* on_surface) {
  GDI_WINDOW_PLACE f = g_place.load();
  return f && f(hwnd, top, on_surface);
}

}  // namespace kvgdi

using namespace kvgdi;

void gdi_set_screen_hooks(GDI_TOP_LEVELS top_levels, GDI_WINDOW_PLACE place) {
  g_top_levels.store(top_levels);
  g_place.store(place);
}

HDC gdi_screen_dc(void) {
  capture_screen_layout();
  Lock lock(gdi_mutex());
  RECT all{0, 0, kScreenWidth, kScreenHeight};
  Dc* dc = make_window_dc(&screen().overlay, nullptr, POINT{0, 0}, &all, 1);
  return dc ? (HDC)dc->handle : nullptr;
}

HDC WINAPI CreateDCA(LPCSTR pwszDriver, LPCSTR pwszDevice, LPCSTR pszPort, const void* pdm) {
  LPCSTR name = pwszDriver ? pwszDriver : pwszDevice;
  if (!name || strcasecmp(name, "DISPLAY") != 0) {
    if (const GDI_PRINTER_HOOKS* printer = gdi_printer_hooks()) return printer->create_dc(pwszDriver, pwszDevice, pszPort, pdm);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return gdi_screen_dc();
}
