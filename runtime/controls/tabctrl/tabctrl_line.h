// A one-pixel solid line from (x0, y0) up to but not including (x1, y1),
// drawn by both tab controls.
#ifndef KV_CONTROLS_TABCTRL_LINE_H
#define KV_CONTROLS_TABCTRL_LINE_H

#include <windows.h>

void tab_line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);

#endif
