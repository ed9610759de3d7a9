// The fonts of an instance: one cache entry for each distinct logical
// font, shared by reference count between the objects' font records, with
// the screen, printer and measuring fonts made from it on first use.
#include <string.h>

#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"
#include "shfont.h"

namespace {

// The device technology of a plotter and the output precision that asks
// for TrueType fonts only, as GDI numbers them.
constexpr int kPlotter = 0;
constexpr BYTE kTrueTypeOnly = 7;

// "ＭＳ ゴシック" in code page 932.
constexpr char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

bool is_printer(HDC dc) {
  const int technology = GetDeviceCaps(dc, TECHNOLOGY);
  return technology == DT_RASPRINTER || technology == kPlotter;
}

bool zoomed(const RZ_INSTANCE* in) {
  if (in->zoom != 0 && in->zoom != 100) return true;
  return (in->state1 & RZ_SF1_PRINT_PREVIEW) && in->preview_zoom != 0 && in->preview_zoom != 100;
}

RZ_FONT_CACHE* find_or_add(RZ_INSTANCE* in, const LOGFONTA& logical) {
  RZ_FONT_CACHE** link = reinterpret_cast<RZ_FONT_CACHE**>(&in->font_cache);
  for (; *link; link = &(*link)->next)
    if (memcmp(&(*link)->logical, &logical, sizeof logical) == 0) return *link;
  auto* made = static_cast<RZ_FONT_CACHE*>(kvstg_alc(in->pool, sizeof(RZ_FONT_CACHE), nullptr));
  if (!made) return nullptr;
  memset(made, 0, sizeof *made);
  made->logical = logical;
  *link = made;  // appended: the list keeps the order fonts were first asked for
  return made;
}

// The font made from the entry's logical font for the device: output
// precision and quality by the target, and, when only TrueType fonts are
// asked for and the mapper gave a larger font than the size asked, the
// same size in the Gothic face.
HFONT make_font(RZ_INSTANCE* in, const RZ_FONT_CACHE* entry, HDC dc, bool printer) {
  LOGFONTA lf = entry->logical;
  const bool tt_only = zoomed(in);
  if (tt_only) lf.lfOutPrecision = kTrueTypeOnly;
  lf.lfQuality = printer || tt_only ? PROOF_QUALITY : DRAFT_QUALITY;
  HFONT font = shCreateFontIndirect(&lf);
  if (!font || !tt_only) return font;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  const int asked = lf.lfHeight < 0 ? -MulDiv(lf.lfHeight, 72, dpi) : shFontLogfontToPoint(dc, &lf);
  HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, before);
  if (MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, dpi) <= asked) return font;
  DeleteObject(font);
  strcpy(lf.lfFaceName, kGothic);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  return shCreateFontIndirect(&lf);
}

HFONT current_font(HDC dc) { return static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)); }

}  // namespace

extern "C" HFONT rzFontSelect(RZ_INSTANCE* in, RZ_FONT* font, RZ_DRAW_CONTEXT* context, int measure) {
  HDC dc = (in->state2 & RZ_SF2_SCREEN_TEXT_METRICS) ? context->screen_dc : context->dc;
  if (!dc || !font) return nullptr;
  const bool printer = is_printer(dc);
  auto* entry = static_cast<RZ_FONT_CACHE*>(font->cache_entry);
  bool rebuild = !entry || font->recreate;
  if (!rebuild) {
    if (measure && entry->measuring && !printer) return nullptr;
    // The context's current font, still selected: nothing to do.
    HFONT held = printer ? entry->printer : entry->screen;
    if (!measure && entry == context->font && held && current_font(dc) == held) return held;
    // A font is to be made for this kind of device: its logical font is
    // built for the device first, so that a slot last used on another
    // device finds the entry of this one.
    rebuild = !(printer ? entry->printer : measure ? entry->measuring : entry->screen);
  }
  if (rebuild) {
    LOGFONTA logical;
    const int by_row = rzCreateObjectFont(in, font, &logical, dc);
    RZ_FONT_CACHE* found = find_or_add(in, logical);
    if (!found) return nullptr;
    if (found != entry) {
      if (entry) --entry->references;
      ++found->references;
      entry = found;
      font->cache_entry = entry;
    }
    font->recreate = static_cast<uint16_t>(by_row);
  }
  if (!measure) context->font = entry;
  HFONT* slot = printer ? &entry->printer : measure ? &entry->measuring : &entry->screen;
  if (*slot) {
    HFONT before = static_cast<HFONT>(SelectObject(dc, *slot));
    SetTextCharacterExtra(dc, entry->char_extra);
    return before;
  }
  HFONT made = make_font(in, entry, dc, printer);
  if (!made) return nullptr;
  HFONT before = static_cast<HFONT>(SelectObject(dc, made));
  // UNFINISHED: the character extra that gives screen text the printer's
  // width in print preview with FONT.BIAS 1 waits for the printer
  // information context of print preview; it stays 0.
  entry->char_extra = 0;
  if (!measure) SetTextCharacterExtra(dc, entry->char_extra);
  *slot = made;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  entry->line_height = static_cast<uint16_t>(tm.tmHeight + tm.tmExternalLeading);
  if (!printer && in->font_bias == 0 && !(in->state1 & RZ_SF1_PRINT_PREVIEW && in->preview_zoom))
    font->width_ratio = entry->line_height ? tm.tmAveCharWidth * 100000 / entry->line_height : 0;
  if (measure) {
    SelectObject(dc, before);
    return nullptr;
  }
  return before;
}

extern "C" HFONT rzFontFromLogical(RZ_INSTANCE* in, const LOGFONTA* logical, HDC dc) {
  RZ_FONT_CACHE* entry = find_or_add(in, *logical);
  if (!entry) return nullptr;
  const bool printer = is_printer(dc);
  HFONT* slot = printer ? &entry->printer : &entry->screen;
  if (!*slot) *slot = make_font(in, entry, dc, printer);
  return *slot;
}
