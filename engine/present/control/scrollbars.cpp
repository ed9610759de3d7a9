// The control's own scroll-bar windows: with the own-split style and a
// horizontal bar, two horizontal bars (ids 1, 2) and the split box (4) with
// the split pointer; with a vertical bar as well, the vertical bar (3) and
// the corner box (5). They are made hidden at 0,0 without size; the
// scroll-bar update places them.
#include "core/api/rzlibrary.h"
#include "core/api/rzwindow.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr int kSplitCursor = 4;

void make(RZ_INSTANCE* in, int id, const char* cls, DWORD style) {
  HWND& w = in->own_bars[id - 1];
  if (w && IsWindow(w)) return;
  w = CreateWindowExA(0, cls, "", kChild | style, 0, 0, 0, 0, in->window,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), rzLibrary()->module, nullptr);
}

void destroy(RZ_INSTANCE* in, int id) {
  HWND& w = in->own_bars[id - 1];
  if (w && IsWindow(w)) DestroyWindow(w);
  w = nullptr;
}

}  // namespace

extern "C" void rzScrollBarsCreate(RZ_INSTANCE* in) {
  in->state2 &= ~RZ_SF2_HPANE_BARS;
  if ((in->style & RZ_WS_HSCROLL_ASKED) && (in->style & WS_HSCROLL)) {
    make(in, 1, "SCROLLBAR", SBS_HORZ);
    make(in, 2, "SCROLLBAR", SBS_HORZ);
    make(in, 4, "STATIC", SS_BLACKRECT);
    if (!in->split_cursor) in->split_cursor = LoadCursorA(rzLibrary()->module, MAKEINTRESOURCEA(kSplitCursor));
    if (in->style & WS_VSCROLL) {
      in->state2 &= ~RZ_SF2_VSCROLL_STATE;
      make(in, 3, "SCROLLBAR", SBS_VERT);
      make(in, 5, "STATIC", 0);
    } else {
      destroy(in, 3);
      destroy(in, 5);
    }
    return;
  }
  for (int id = 1; id <= 5; ++id) destroy(in, id);
  if (in->split_cursor) DestroyCursor(in->split_cursor);
  in->split_cursor = nullptr;
  in->split_position = 0;
}
