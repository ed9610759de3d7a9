// The text colour and background of the painters, each set on the device
// only when it differs from what the paint context last set, and the
// band colours of the frame.
#include "core/api/rzattrs.h"
#include "core/api/rzobjects.h"
#include "paint_local.h"
#include "present/api/rzpaint.h"

namespace {

// The mode flag of Windows 4 or later.
constexpr uint32_t kWindows4 = 0x00000020u;
constexpr COLORREF kWhite = 0xFFFFFF;

// A printer that has fewer than three colours.
bool monochrome(HDC dc) {
  // One bit on one plane gives 1 and leaves the decision to NUMCOLORS; eight bits on one plane
  // give 8, which is never monochrome.
  const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  return bits <= 1 && GetDeviceCaps(dc, NUMCOLORS) < 3;  // 2 to the bits below 3
}

// The known flag is tested first because back_mode means nothing until a mode was set through this
// context. The reference device follows the same mode.
void set_mode(RZ_PAINT_CONTEXT* c, int32_t transparent) {
  if ((c->known & RZ_PC_BACK_MODE) && c->back_mode == transparent) return;
  SetBkMode(c->dc, transparent ? TRANSPARENT : OPAQUE);
  if (c->reference_dc) SetBkMode(c->reference_dc, transparent ? TRANSPARENT : OPAQUE);
  c->back_mode = transparent;
  c->known |= RZ_PC_BACK_MODE;
}

}  // namespace

// The cache compares the colour after the change to black, so on such a printer red followed by
// grey sets black once.
extern "C" void rzTextColorSet(RZ_INSTANCE* in, uint32_t stored, RZ_PAINT_CONTEXT* c) {
  COLORREF color = rzResolveColor(stored);
  if (rz_paint_printing(in) && !(in->state2 & kWindows4) && color != kWhite && monochrome(c->dc)) color = 0;
  if ((c->known & RZ_PC_TEXT_COLOR) && c->text_color == color) return;
  SetTextColor(c->dc, color);
  c->text_color = color;
  c->known |= RZ_PC_TEXT_COLOR;
}

extern "C" void rzTextBackSet(RZ_INSTANCE* in, RZ_BACKGROUND* b, RZ_PAINT_CONTEXT* c) {
  const uint32_t stored = static_cast<uint32_t>(rzEvalAttrLong(in, b ? b->color : nullptr));
  const int32_t mode = rzEvalAttrLong(in, b ? b->mode : nullptr);
  // Either the transparent bit in the colour or mode 1 makes the background transparent; the
  // colour itself is still set below.
  set_mode(c, (stored & RZ_COLOR_TRANSPARENT) || mode == 1 ? 1 : 0);
  const COLORREF color = rzResolveColor(stored);
  if ((c->known & RZ_PC_BACK_COLOR) && c->back_color == color) return;
  SetBkColor(c->dc, color);
  c->back_color = color;
  c->known |= RZ_PC_BACK_COLOR;
}

// The device keeps its own copy of the region, while the context records the handle for
// rz_paint_fill_clip. The handle must therefore outlive its use there, and null lifts the clip.
void rz_paint_clip(RZ_PAINT_CONTEXT* c, HRGN region) {
  SelectClipRgn(c->dc, region);
  c->clip_region = region;
}

// With no clip recorded the fill covers paint_extent, which rzPaintControl copies from paint_rect.
void rz_paint_fill_clip(RZ_PAINT_CONTEXT* c, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  if (c->clip_region)
    FillRgn(c->dc, c->clip_region, brush);
  else
    FillRect(c->dc, &c->paint_extent, brush);
  DeleteObject(brush);
}

// False means there is nothing to fill: no band, no colour attribute, or a transparent colour. In
// those cases *color is left untouched.
bool rz_paint_band_color(RZ_INSTANCE* in, RZ_BAND* band, COLORREF* color) {
  if (!band || !band->color) return false;
  const auto stored = static_cast<uint32_t>(rzEvalAttrLong(in, static_cast<RZ_STATEMENT*>(band->color)));
  if (stored & RZ_COLOR_TRANSPARENT) return false;
  *color = rzResolveColor(stored);
  return true;
}

// A selected band takes the highlight colour without evaluating its own. Off the screen nothing is
// filled, so the paper shows through.
extern "C" void rzPaintBandColor(RZ_INSTANCE* in, RZ_PAINT_CONTEXT* c, RZ_BAND* band, int selected) {
  if (!rz_paint_on_screen(in)) return;
  COLORREF color;
  if (selected)
    color = GetSysColor(COLOR_HIGHLIGHT);
  else if (!rz_paint_band_color(in, band, &color))
    return;
  rz_paint_fill_clip(c, color);
}
