// The fonts of an instance: one font made for each distinct logical font,
// kept in the instance's pool until the instance releases them.
#include <string.h>

#include "core/api/rzdrawing.h"
#include "kvstg.h"

namespace {

struct FontCacheEntry {
  FontCacheEntry* next;
  LOGFONTA logical;
  HFONT font;
};

HFONT cached_font(RZ_INSTANCE* in, const LOGFONTA& logical) {
  auto* first = static_cast<FontCacheEntry*>(in->font_cache);
  for (FontCacheEntry* e = first; e; e = e->next)
    if (memcmp(&e->logical, &logical, sizeof logical) == 0) return e->font;
  HFONT font = CreateFontIndirectA(&logical);
  if (!font) return nullptr;
  auto* made = static_cast<FontCacheEntry*>(kvstg_alc(in->pool, sizeof(FontCacheEntry), nullptr));
  if (!made) {
    DeleteObject(font);
    return nullptr;
  }
  made->next = first;
  made->logical = logical;
  made->font = font;
  in->font_cache = made;
  return font;
}

}  // namespace

// Callers pass 0 for the flags; none are defined.
extern "C" HFONT rzFontSelect(RZ_INSTANCE* in, RZ_FONT* font, RZ_DRAW_CONTEXT* context, int) {
  HDC dc = (in->state2 & RZ_SF2_SCREEN_TEXT_METRICS) ? context->screen_dc : context->dc;
  if (!dc) return nullptr;
  // The logical font is zeroed before it is filled, so that equal fonts
  // compare equal byte for byte.
  LOGFONTA logical;
  rzCreateObjectFont(in, font, &logical, dc);
  HFONT made = cached_font(in, logical);
  if (!made) return nullptr;
  return static_cast<HFONT>(SelectObject(dc, made));
}

extern "C" void rzFontCacheRelease(RZ_INSTANCE* in) {
  auto* e = static_cast<FontCacheEntry*>(in->font_cache);
  in->font_cache = nullptr;
  while (e) {
    FontCacheEntry* next = e->next;
    DeleteObject(e->font);
    kvstg_fee(in->pool, e);
    e = next;
  }
}
