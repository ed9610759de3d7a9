// The scroll bars of the runtime's own views: shown or hidden with their
// range, page and position as the shell in use sets them, and the lines a
// notch of the mouse wheel scrolls.
#ifndef KV_CONTROLS_OWN_SCROLL_H
#define KV_CONTROLS_OWN_SCROLL_H

#include <windows.h>

// Hides the bar when it is not needed; else the new shell sets the range
// low..high, the page and the position in one record, the old shell the
// range low..old_high and the position.
void own_scroll_bar(HWND window, int bar, bool needed, int low, int high, int page, int pos, int old_high);

// The lines one notch of the wheel scrolls (3 unless the system says).
int own_wheel_lines();

#endif
