// The stock objects: made at first use, permanent.
#include "stock.h"

#include <string.h>

#include "font.h"
#include "objects.h"

namespace kvgdi {
namespace {

// The highest index served is DEFAULT_GUI_FONT (17), so the table has 18 slots, 0 to 17; a stock
// object with a higher number needs this raised, or stock_object() turns it away before make()
// sees it.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

Object* brush(COLORREF c, UINT style) {
  Brush* b = new Brush;
  b->lb = LOGBRUSH{style, c, 0};
  return b;
}

Object* pen(COLORREF c, UINT style) {
  Pen* p = new Pen;
  p->lp = LOGPEN{style, POINT{0, 0}, c};
  return p;
}

Object* font(LONG height, const char* face, BYTE charset, BYTE pitch) {
  Font* f = new Font;
  f->lf.lfHeight = height;
  f->lf.lfWeight = FW_NORMAL;
  f->lf.lfCharSet = charset;
  f->lf.lfPitchAndFamily = pitch;
  // Copies at most 31 bytes, so the array's last byte keeps what new Font gave it; a longer name
  // relies on that byte for its terminator.
  strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

// CP932 names of the Japanese faces.
#define MS_GOTHIC "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"
#define MS_PGOTHIC "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"

Object* make(int i) {
  switch (i) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH: return brush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH: return brush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH: return brush(0, BS_NULL);
    case WHITE_PEN: return pen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN: return pen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN: return pen(0, PS_NULL);
    case OEM_FIXED_FONT: return font(16, "Terminal", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN);
    case ANSI_FIXED_FONT: return font(13, "Courier New", ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return font(13, "MS Sans Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT: return font(16, "System", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return font(16, "System", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FIXED_FONT: return font(16, MS_GOTHIC, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN);
    // A negative height asks for the character height, without internal leading; the positive ones
    // above are cell heights.
    case DEFAULT_GUI_FONT: return font(-12, MS_PGOTHIC, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_PALETTE: return make_default_palette();
  }
  return nullptr;  // 9 is unused
}

}  // namespace

// The table is filled without locking of its own, so callers hold gdi_mutex(), as GetStockObject()
// does. A null from make() is not stored: index 9 is tried again at each call.
Object* stock_object(int i) {
  static Object* table[kStockCount];
  if (i < 0 || i >= kStockCount) return nullptr;
  if (!table[i]) {
    Object* o = make(i);
    if (!o) return nullptr;
    // Marked before the handle is opened, so the object never has a handle without being
    // permanent.
    o->permanent = true;
    open_handle(o);
    table[i] = o;
  }
  return table[i];
}

// Built once, at the first call, by the static's initialiser; later calls share the same 1x1
// bitmap.
Bitmap* default_bitmap() {
  static Bitmap* b = [] {
    Bitmap* bm = make_bitmap(1, 1, 1);
    bm->permanent = true;
    open_handle(bm);
    return bm;
  }();
  return b;
}

}  // namespace kvgdi

using namespace kvgdi;

// Repeated calls give the same handle, since the object stays in the table; an index without an
// object gives null.
HGDIOBJ WINAPI GetStockObject(int i) {
  Lock lock(gdi_mutex());
  Object* o = stock_object(i);
  return o ? o->handle : nullptr;
}
