// The surfaces behind top-level windows (gdi_window.h) as the drawing core sees them.
#pragma once
#include <memory>
#include <vector>

#include "surface.h"

namespace kvgdi {

struct Dc;

struct WinSurface {
  int width = 0, height = 0;
  std::unique_ptr<uint32_t[]> px;
  std::vector<Dc*> dcs;  // the window DCs drawing on it
  // Brings the pixels up to date before a DC draws on them or reads them (the screen's).
  void (*refresh)(WinSurface&) = nullptr;
  Surface surface() const { return Surface{px.get(), width, height, width, false}; }
};

// Lets a window DC go from its surface's list.
void forget_window_dc(Dc* dc);
// The surface of a top-level window, nullptr when it has none.
WinSurface* find_window_surface(HWND top);
// Makes a DC drawing on the surface: device point (0,0) at origin, clipped to the rectangles.
Dc* make_window_dc(WinSurface* s, HWND hwnd, POINT origin, const RECT* clip, int count);

}  // namespace kvgdi
