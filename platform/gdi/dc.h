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
  // Text: the spacing SetTextCharacterExtra adds after every character and
  // the TA_* alignment of SetTextAlign.
  int char_extra = 0;
  UINT text_align = TA_NOUPDATECP | TA_LEFT | TA_TOP;
  // Mapping: logical to device units is
  //   device = (logical - win_org) * vp_ext / win_ext + vp_org,
  // rounded half away from zero.
  int map_mode = MM_TEXT;
  SIZE win_ext{1, 1};
  SIZE vp_ext{1, 1};
  // Shapes: how polygons fill (ALTERNATE or WINDING).
  int poly_fill_mode = ALTERNATE;
  // Bitmaps, stretching and palettes.
  int stretch_mode = BLACKONWHITE;
  HPALETTE palette = nullptr;  // the handle selected; nullptr: the default one
  // The device's resolution, which the metric and English modes scale by
  // (a printer's; the screen's 96 dpi for every other DC).
  SIZE dpi{96, 96};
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
// Logical to device units through the DC's mapping.
POINT to_device(const Dc* dc, int x, int y);
// A logical rectangle in device units. Under MM_TEXT the corners stay as
// they are; under the scaling modes they come in order (a flipped y axis
// would otherwise turn top and bottom round).
RECT to_device(const Dc* dc, const RECT& r);
// Device to logical units, the inverse mapping.
POINT to_logical(const Dc* dc, int x, int y);
// A device rectangle in logical units, its corners in the order of like's
// (the logical rectangle it was made from).
RECT to_logical(const Dc* dc, const RECT& device, const RECT& like);
// Lengths along x (pen widths) and along y (font heights) in device units:
// the magnitude scaled, the sign kept.
int width_to_device(const Dc* dc, int width);
int height_to_device(const Dc* dc, int height);
// Device lengths along x and y in logical units, the inverse.
int width_to_logical(const Dc* dc, int width);
int height_to_logical(const Dc* dc, int height);
// -1 where the mapping turns the axis round (y up under the metric and
// English modes), else 1.
int x_direction(const Dc* dc);
int y_direction(const Dc* dc);
// A logical region in device units.
Region to_device(const Dc* dc, const Region& r);
// Makes a DC of the kind with the default objects selected and a handle;
// nullptr when out of handles.
Dc* make_dc(int kind);
// Frees a DC and its handle, letting its objects go.
void free_dc(Dc* dc);
// Whether the display draws transparently itself (the test hook of
// kvplat_display.h): its DCs then take NEWTRANSPARENT.
bool display_draws_transparently();

}  // namespace kvgdi
