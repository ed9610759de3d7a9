// Screen measures of the generators: the screen's font and resolution,
// the fonts of texts and columns, text extents, and the conversions between
// screen pixels and the style's units.
#include <string.h>

#include "kvdbicat.h"
#include "shfont.h"
#include "syntaxgen_local.h"

namespace {

// a / b truncated toward zero, with "±" the sign of v: (a·v ± d) / b.
int32_t signedRound(int64_t scaled, int64_t bias, int64_t divisor, int32_t v) {
  return static_cast<int32_t>((scaled + (v >= 0 ? bias : -bias)) / divisor);
}

// The screen device context for one measure, released at the end.
struct ScreenDC {
  HDC dc = GetDC(nullptr);
  ~ScreenDC() {
    if (dc) ReleaseDC(nullptr, dc);
  }
};

// Fills the font in pixels, measures it and stores it back in units.
void settle(RZ_SYNTAXGEN* ctx, HDC dc, LOGFONTA* font, LOGFONTA* pixels, int32_t* lineHeight, int32_t* aveWidth,
            int32_t* points) {
  LOGFONTA px = *font;
  if (px.lfWidth) px.lfWidth = rzSynUnitsToPixelsX(ctx, px.lfWidth);
  *pixels = px;
  font->lfHeight = font->lfHeight >= 0 ? rzSynPixelsToUnitsY(ctx, font->lfHeight) : MulDiv(font->lfHeight, 72, ctx->dpiY);
  TEXTMETRICA tm = {};
  bool measured = false;
  if (dc) {
    HFONT f = shCreateFontIndirect(pixels);
    if (f) {
      HGDIOBJ before = SelectObject(dc, f);
      measured = GetTextMetricsA(dc, &tm) != 0;
      SelectObject(dc, before);
      DeleteObject(f);
    }
  }
  if (!measured) {
    // Without a screen: the screen font's figures of the entry.
    tm.tmHeight = ctx->charHeight;
    tm.tmAveCharWidth = ctx->charWidth;
  }
  *lineHeight = tm.tmHeight + tm.tmExternalLeading;
  *aveWidth = tm.tmAveCharWidth;
  *points = MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, ctx->dpiY);
}

// The catalogue's font of the slot (0 data, 1 heading, 2 label) in the
// table record of the first described column, copied out of the packed
// record; false when it has none.
bool catalogueFont(const RZ_SYNTAXGEN* ctx, int slot, LOGFONTA* out) {
  if (!ctx->described || ctx->columnCount < 1) return false;
  const auto* table = static_cast<const DBI_TABLE*>(ctx->described[0]->table);
  if (!table) return false;
  memcpy(out, reinterpret_cast<const char*>(table->fonts) + slot * sizeof(LOGFONTA), sizeof *out);
  return out->lfHeight != 0;
}

// The font a column or text is measured in: the catalogue's, else the
// given one, or the screen font's height in the default face when it
// names no face.
void chooseFont(RZ_SYNTAXGEN* ctx, HDC dc, LOGFONTA* font, int slot) {
  if (ctx->query && font == &ctx->columnFont && font->lfFaceName[0]) return;
  if (LOGFONTA from; catalogueFont(ctx, slot, &from)) {
    memset(font, 0, sizeof *font);
    font->lfHeight = from.lfHeight < 0 ? -MulDiv(-from.lfHeight, ctx->dpiY, 72) : ctx->charHeight * from.lfHeight * 2 / 128;
    font->lfWeight = from.lfWeight;
    font->lfItalic = from.lfItalic;
    font->lfUnderline = from.lfUnderline;
    font->lfStrikeOut = from.lfStrikeOut;
    font->lfCharSet = from.lfCharSet;
    font->lfPitchAndFamily = from.lfPitchAndFamily;
    memcpy(font->lfFaceName, from.lfFaceName, sizeof font->lfFaceName);
    font->lfFaceName[sizeof font->lfFaceName - 1] = 0;
    return;
  }
  if (font->lfFaceName[0]) return;
  TEXTMETRICA tm = {};
  if (!dc || !GetTextMetricsA(dc, &tm)) tm.tmHeight = ctx->charHeight;
  memset(font, 0, sizeof *font);
  font->lfHeight = tm.tmHeight;
  font->lfWeight = 400;
  font->lfCharSet = 128;
  font->lfPitchAndFamily = 0x22;
  strcpy(font->lfFaceName, kSynGothicFace);
}

}  // namespace

namespace {

int64_t dpiOr96(int32_t dpi) { return dpi ? dpi : 96; }

// Pixels to units; base units scale by num / den with the bias.
int32_t toUnits(int units, int32_t v, int64_t d, int64_t num, int64_t bias, int64_t den) {
  switch (units) {
    case 1: return v;
    case 2: return static_cast<int32_t>(1000LL * v / d);
    case 3: return static_cast<int32_t>(2540LL * v / d);
    default: return signedRound(num * v, bias, den, v);
  }
}

// Units to pixels, the same way back.
int32_t toPixels(int units, int32_t v, int64_t d, int64_t num, int64_t bias, int64_t den) {
  switch (units) {
    case 1: return v;
    case 2: return static_cast<int32_t>((d * v + 499) / 1000);
    case 3: return static_cast<int32_t>((d * v + 1269) / 2540);
    default: return signedRound(num * v, bias, den, v);
  }
}

}  // namespace

int32_t rzSynPixelsToUnitsX(const RZ_SYNTAXGEN* ctx, int32_t v) {
  const int64_t d = dpiOr96(ctx->dpiX);
  return toUnits(ctx->units, v, d, 768, d, 2 * d);
}

int32_t rzSynPixelsToUnitsY(const RZ_SYNTAXGEN* ctx, int32_t v) {
  const int64_t d = dpiOr96(ctx->dpiY);
  return toUnits(ctx->units, v, d, 2048, 3 * d, 6 * d);
}

int32_t rzSynUnitsToPixelsX(const RZ_SYNTAXGEN* ctx, int32_t v) {
  return toPixels(ctx->units, v, dpiOr96(ctx->dpiX), 8 * dpiOr96(ctx->dpiX), 1536, 3072);
}

int32_t rzSynUnitsToPixelsY(const RZ_SYNTAXGEN* ctx, int32_t v) {
  return toPixels(ctx->units, v, dpiOr96(ctx->dpiY), 3 * dpiOr96(ctx->dpiY), 512, 1024);
}

void rzSynComputePageWidth(RZ_SYNTAXGEN* ctx) {
  ctx->pageWidth = rzSynPixelsToUnitsX(ctx, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
}

void rzSynReadScreen(RZ_SYNTAXGEN* ctx) {
  ctx->charHeight = 10;
  ctx->charWidth = 16;
  ctx->dpiX = ctx->dpiY = 96;
  ScreenDC screen;
  if (!screen.dc) return;
  TEXTMETRICA tm = {};
  if (GetTextMetricsA(screen.dc, &tm)) {
    ctx->charHeight = tm.tmHeight;
    ctx->charWidth = tm.tmAveCharWidth;
  }
  ctx->dpiX = GetDeviceCaps(screen.dc, LOGPIXELSX);
  ctx->dpiY = GetDeviceCaps(screen.dc, LOGPIXELSY);
}

void rzSynMeasureFonts(RZ_SYNTAXGEN* ctx, int labelFont) {
  ScreenDC screen;
  chooseFont(ctx, screen.dc, &ctx->columnFont, 0);
  settle(ctx, screen.dc, &ctx->columnFont, &ctx->columnFontPixels, &ctx->columnLineHeight, &ctx->columnAveWidth,
         &ctx->columnPoints);
  chooseFont(ctx, screen.dc, &ctx->textFont, labelFont ? 2 : 1);
  settle(ctx, screen.dc, &ctx->textFont, &ctx->textFontPixels, &ctx->textLineHeight, &ctx->textAveWidth,
         &ctx->textPoints);
}

int32_t rzSynFontExtent(HFONT font, const char* text) {
  ScreenDC screen;
  if (!screen.dc || !text) return 0;
  HGDIOBJ before = SelectObject(screen.dc, font);
  SIZE size = {};
  GetTextExtentPoint32A(screen.dc, text, static_cast<int>(strlen(text)), &size);
  SelectObject(screen.dc, before);
  return size.cx;
}

void rzSynTextWidth(RZ_SYNTAXGEN* ctx, const char* text, int inColumnFont, int32_t* height, int32_t* width) {
  const LOGFONTA& pixels = inColumnFont ? ctx->columnFontPixels : ctx->textFontPixels;
  const int32_t line = inColumnFont ? ctx->columnLineHeight : ctx->textLineHeight;
  ScreenDC screen;
  HFONT font = screen.dc ? shCreateFontIndirect(&pixels) : nullptr;
  HGDIOBJ before = font ? SelectObject(screen.dc, font) : nullptr;
  int32_t lines = 1, current = 0, widest = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r') {
      if (current > widest) widest = current;
      current = 0;
      ++lines;
      continue;
    }
    if (*p == '\n') continue;
    SIZE size = {};
    if (font) GetTextExtentPoint32A(screen.dc, p, 1, &size);
    else size.cx = ctx->charWidth;
    current += size.cx;
  }
  if (current > widest) widest = current;
  if (font) {
    SelectObject(screen.dc, before);
    DeleteObject(font);
  }
  *height = rzSynPixelsToUnitsY(ctx, lines * line);
  *width = rzSynPixelsToUnitsX(ctx, widest);
}
