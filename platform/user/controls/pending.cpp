// What the controls need from the window manager's key state and from the
// font metrics of the graphics layer.
#include "controls.h"

// UNFINISHED: the height comes from the font's text metrics (tmHeight) once
// the graphics layer measures fonts; until then every font is the 16-pixel
// system font.
int control_line_height(HANDLE) { return 16; }

// UNFINISHED: reads GetKeyState once the window manager keeps the key state;
// until then no key is held.
bool control_key_down(int) { return false; }
