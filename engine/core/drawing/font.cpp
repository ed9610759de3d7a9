// The logical font of an object's font record for the instance's
// evaluation row.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "core/api/rzunits.h"

namespace {

bool is_expression(const RZ_STATEMENT* s) { return s && s->tree; }

// Families 1 to 5 (roman, swiss, modern, script, decorative) are the
// device's family codes in the high nibble; any other is "don't care".
BYTE family_bits(int32_t family) { return family >= 1 && family <= 5 ? static_cast<BYTE>(family << 4) : FF_DONTCARE; }

BYTE pitch_bits(int32_t pitch) {
  if (pitch == 1) return FIXED_PITCH;
  if (pitch == 2) return VARIABLE_PITCH;
  return 0;
}

// A negative height is in points, at the screen's resolution while text is
// measured on the screen and at the device's otherwise, then zoomed; any
// other height is in the instance's units, whose conversion zooms itself.
// A device without a resolution of its own (a Windows metafile) draws at
// the screen's.
LONG height_pixels(RZ_INSTANCE* in, int16_t height, HDC dc) {
  if (height >= 0) return rzUnitsToPixelsY(in, height);
  int resolution = (in->state2 & RZ_SF2_SCREEN_TEXT_METRICS) ? in->screen_dpi_y : GetDeviceCaps(dc, LOGPIXELSY);
  if (resolution <= 0) resolution = in->screen_dpi_y;
  LONG pixels = -MulDiv(-height, resolution, 72);
  if (in->zoom) pixels = pixels * in->zoom / 100;
  if ((in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom) pixels = pixels * in->preview_zoom / 100;
  return pixels;
}

}  // namespace

extern "C" LONG rzObjectFontHeight(RZ_INSTANCE* in, RZ_FONT* font, HDC dc) {
  return height_pixels(in, static_cast<int16_t>(rzEvalAttrLong(in, font->height)), dc);
}

extern "C" int rzCreateObjectFont(RZ_INSTANCE* in, RZ_FONT* font, LOGFONTA* lf, HDC dc) {
  memset(lf, 0, sizeof *lf);
  lf->lfCharSet = static_cast<BYTE>(rzEvalAttrLong(in, font->charset));
  if (const char* face = rzEvalAttrString(in, font->face)) strncpy(lf->lfFaceName, face, LF_FACESIZE - 1);
  lf->lfPitchAndFamily = family_bits(rzEvalAttrLong(in, font->family));
  lf->lfHeight = rzObjectFontHeight(in, font, dc);
  lf->lfItalic = static_cast<BYTE>(rzEvalAttrLong(in, font->italic));
  lf->lfPitchAndFamily |= pitch_bits(rzEvalAttrLong(in, font->pitch));
  lf->lfStrikeOut = static_cast<BYTE>(rzEvalAttrLong(in, font->strikethrough));
  lf->lfWeight = rzEvalAttrLong(in, font->weight);
  lf->lfEscapement = rzEvalAttrLong(in, font->escapement);
  lf->lfOrientation = rzEvalAttrLong(in, font->orientation);
  lf->lfWidth = rzEvalAttrLong(in, font->width);
  lf->lfUnderline = static_cast<BYTE>(rzEvalAttrLong(in, font->underline));
  const RZ_STATEMENT* varying[] = {font->face,   font->family, font->height,    font->italic,
                                   font->pitch,  font->strikethrough, font->weight, font->width,
                                   font->underline, font->orientation, font->escapement};
  for (const RZ_STATEMENT* s : varying)
    if (is_expression(s)) return 1;
  return 0;
}
