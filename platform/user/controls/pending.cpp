// What the controls need from the window manager's key state and from the
// font metrics of the graphics layer.
#include "controls.h"
#include "kvplat_base.h"

// UNFINISHED: the height comes from the font's text metrics (tmHeight) once
// the graphics layer measures fonts; until then every font is the 16-pixel
// system font.
int control_line_height(HANDLE) { return 16; }

// UNFINISHED: the width comes from the font's glyphs (GetTextExtentPoint32A)
// once the graphics layer measures text; until then the system font's
// 8-pixel half-width and 16-pixel full-width cells.
int control_text_width(HANDLE, std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool lead = kvplat_cp932_is_lead((unsigned char)text[i]) && i + 1 < text.size();
    width += lead ? 16 : 8;
    i += lead ? 1 : 0;
  }
  return width;
}

// UNFINISHED: reads GetKeyState once the window manager keeps the key state;
// until then no key is held.
bool control_key_down(int) { return false; }
