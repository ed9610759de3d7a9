// What the controls need from the window manager's key state and from the
// font metrics of the graphics layer.
#include "controls.h"
#include "wingdi.h"

namespace {

// What f measures on a memory DC with the font selected (nullptr: the
// system font); fallback when no DC can be made.
template <typename F>
int measure(HANDLE font, int fallback, F f) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return fallback;
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
  int result = f(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return result;
}

}  // namespace

// The font's tmHeight; at least 1, since the controls divide by it.
int control_line_height(HANDLE font) {
  return measure(font, 1, [](HDC dc) {
    TEXTMETRICA tm = {};
    return GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 ? (int)tm.tmHeight : 1;
  });
}

int control_text_width(HANDLE font, std::string_view text) {
  if (text.empty()) return 0;
  return measure(font, 0, [text](HDC dc) {
    SIZE size = {0, 0};
    return GetTextExtentPoint32A(dc, text.data(), (int)text.size(), &size) ? (int)size.cx : 0;
  });
}

int control_font_margin(HANDLE font) {
  if (!font) return 0;
  return measure(font, 0, [](HDC dc) {
    TEXTMETRICA tm = {};
    if (!GetTextMetricsA(dc, &tm) || !(tm.tmPitchAndFamily & (TMPF_TRUETYPE | TMPF_VECTOR))) return 0;
    return (int)tm.tmAveCharWidth / 2;
  });
}

bool control_key_down(int vk) { return GetKeyState(vk) < 0; }
