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
  Surface surface() const { return Surface{px.get(), width, height, width, false}; }
};

// Lets a window DC go from its surface's list.
void forget_window_dc(Dc* dc);

}  // namespace kvgdi
