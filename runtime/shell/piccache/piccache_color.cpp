// Script colour values: flag bits that name system colours, else RGB in
// the low 24 bits. Bit 29 (transparent) is the callers' to read. And the
// system colours 3-D pictures are mapped to.
#include "shell/toolbars/fnpicture.h"

COLORREF OBAPI FN_ResolveColor(uint32_t color) {
  if (color & 0x40000000u) return GetSysColor(COLOR_WINDOW);
  if (color & 0x02000000u) return GetSysColor(COLOR_WINDOWTEXT);
  if (color & 0x10000000u) return GetSysColor(COLOR_APPWORKSPACE);
  if (color & 0x04000000u) return GetSysColor(COLOR_BTNFACE);
  if (color & 0x08000000u) return GetSysColor((int)(color & 0xF));
  return color & 0xFFFFFF;
}

void OBAPI FN_ResColors3D(COLORREF colours[3]) {
  colours[0] = GetSysColor(COLOR_BTNSHADOW);
  colours[1] = GetSysColor(COLOR_BTNFACE);
  colours[2] = GetSysColor(COLOR_BTNHIGHLIGHT);
}
