// Edges for the drawing helpers of the window manager.
#pragma once
#include "canvas.h"

namespace kvgdi {

// Draws the rings of a DrawEdge on the device rectangle d (nothing when c is
// nullptr, which only measures) and leaves d the inside.
void edge_rect(const Canvas* c, RECT& d, UINT edge, UINT flags);
// A solid paint of system colour index.
Paint sys_paint(const Canvas& c, int index);

}  // namespace kvgdi
