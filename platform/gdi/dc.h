// Device contexts: memory DCs drawing on their selected bitmap, and window
// DCs drawing on a top-level window's surface.
#pragma once
#include <vector>

#include "objects.h"
#include "region.h"

namespace kvgdi {

struct Font;
struct WinSurface;

// What SaveDC keeps. Each selected object holds a reference.
struct DcState {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  Bitmap* bitmap = nullptr;  // memory DCs
  COLORREF text = 0;
  COLORREF bk = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  POINT brush_org{0, 0};
  POINT vp_org{0, 0};
  POINT win_org{0, 0};
  POINT pos{0, 0};
  bool has_clip = false;
  Region clip;  // device units, when has_clip
  // Bitmaps, stretching and palettes.
  int stretch_mode = BLACKONWHITE;
  HPALETTE palette = nullptr;  // the handle selected; nullptr: the default one
};

struct Dc : Object {
  explicit Dc(int kind) : Object(kind) {}
  ~Dc() override;
  DcState st;
  std::vector<DcState> saved;
  // Window DCs: the surface, the window drawn for, where device (0,0) lies
  // on the surface and the window manager's clip (surface coordinates).
  WinSurface* win = nullptr;
  HWND hwnd = nullptr;
  POINT origin{0, 0};
  Region win_clip;
};

Dc* find_dc(HDC h);
// Logical to device units (MM_TEXT).
inline POINT to_device(const Dc* dc, int x, int y) {
  return POINT{x - dc->st.win_org.x + dc->st.vp_org.x, y - dc->st.win_org.y + dc->st.vp_org.y};
}
RECT to_device(const Dc* dc, const RECT& r);
// Makes a DC of the kind with the default objects selected and a handle;
// nullptr when out of handles.
Dc* make_dc(int kind);
// Frees a DC and its handle, letting its objects go.
void free_dc(Dc* dc);

}  // namespace kvgdi
