// The brushes and pens of an instance: one cache entry for each distinct
// colour and pattern (brushes) or style, width and colour (pens), shared
// by reference count between the objects' brush and pen records, its
// handle made on first use.
#include <string.h>

#include "core/api/rzattrs.h"
#include "core/api/rzdrawing.h"
#include "core/api/rzobjects.h"
#include "kvstg.h"

namespace {

// A statement with a tree may give another value each time, so a slot using one must be evaluated
// again at every selection.
bool is_expression(const RZ_STATEMENT* s) { return s && s->tree; }

// The hatch styles of the patterns 0 to 5; 6 is solid.
constexpr int kHatches[] = {HS_HORIZONTAL, HS_BDIAGONAL, HS_VERTICAL, HS_CROSS, HS_FDIAGONAL, HS_DIAGCROSS};
constexpr uint16_t kSolid = 6;

// Adds a zeroed entry at the end of the list: no handle and no references yet, so the caller fills
// in the key and counts itself in.
template <typename Entry>
Entry* append(RZ_INSTANCE* in, void** head) {
  auto* made = static_cast<Entry*>(kvstg_alc(in->pool, sizeof(Entry), nullptr));
  if (!made) return nullptr;
  memset(made, 0, sizeof *made);
  Entry** link = reinterpret_cast<Entry**>(head);
  while (*link) link = &(*link)->next;
  *link = made;
  return made;
}

}  // namespace

extern "C" void rzBrushSelect(RZ_INSTANCE* in, RZ_BRUSH* slot, RZ_DRAW_CONTEXT* context) {
  auto* entry = static_cast<RZ_BRUSH_CACHE*>(slot->cache);
  // Nothing to do if the entry is the one already selected in this context. The handle is tested
  // as well, because rzGdiCacheFree clears handles but leaves the entries in place.
  if (entry && !slot->changed && entry == context->brush && entry->brush) return;
  if (!entry || slot->changed) {
    if (entry) --entry->references;
    const int32_t pattern = rzEvalAttrLong(in, slot->hatch);
    const uint32_t stored = static_cast<uint32_t>(rzEvalAttrLong(in, slot->color));
    if (pattern < 0 || pattern > kSolid || (stored & RZ_COLOR_TRANSPARENT)) {
      // The hollow brush is the system's own and is not cached.
      slot->cache = nullptr;
      slot->changed = 1;
      // With null here the next cached brush cannot match the early return above and is really
      // selected.
      context->brush = nullptr;
      SelectObject(context->dc, GetStockObject(HOLLOW_BRUSH));
      return;
    }
    const COLORREF color = rzResolveColor(stored);
    for (entry = static_cast<RZ_BRUSH_CACHE*>(in->brush_cache); entry; entry = entry->next)
      if (entry->color == color && entry->pattern == pattern) break;
    if (!entry && !(entry = append<RZ_BRUSH_CACHE>(in, &in->brush_cache))) return;
    entry->color = color;
    entry->pattern = static_cast<uint16_t>(pattern);
    ++entry->references;
    slot->cache = entry;
    // Constant colour and pattern clear the flag, so later calls reuse the entry without
    // evaluating or searching.
    slot->changed = static_cast<uint16_t>(is_expression(slot->hatch) || is_expression(slot->color));
  }
  // The pattern was checked to be 0 to 6 and 6 takes the solid branch, so the hatch table is
  // indexed with 0 to 5 only; pattern 3 gives HS_CROSS.
  if (!entry->brush)
    entry->brush = entry->pattern == kSolid ? CreateSolidBrush(entry->color)
                                            : CreateHatchBrush(kHatches[entry->pattern], entry->color);
  SelectObject(context->dc, entry->brush);
  context->brush = entry;
}

extern "C" void rzPenSelect(RZ_INSTANCE* in, RZ_PEN* slot, RZ_DRAW_CONTEXT* context) {
  auto* entry = static_cast<RZ_PEN_CACHE*>(slot->cache);
  if (entry && !slot->changed && entry == context->pen && entry->pen) return;
  if (!entry || slot->changed) {
    if (entry) --entry->references;
    int32_t style = rzEvalAttrLong(in, slot->style);
    // Styles 1 to 6 are passed on to CreatePen as they are; anything else, 0 included, becomes a
    // solid pen.
    if (style < 1 || style > 6) style = PS_SOLID;
    int32_t width = rzEvalAttrLong(in, slot->width);
    if (width < 1) width = 1;
    const uint32_t stored = static_cast<uint32_t>(rzEvalAttrLong(in, slot->color));
    // A transparent pen draws nothing.
    if (stored & RZ_COLOR_TRANSPARENT) style = PS_NULL;
    const COLORREF color = rzResolveColor(stored);
    for (entry = static_cast<RZ_PEN_CACHE*>(in->pen_cache); entry; entry = entry->next)
      if (entry->style == style && entry->width == width && entry->color == color) break;
    if (!entry && !(entry = append<RZ_PEN_CACHE>(in, &in->pen_cache))) return;
    entry->style = static_cast<int16_t>(style);
    entry->width = static_cast<uint16_t>(width);
    entry->color = color;
    ++entry->references;
    slot->cache = entry;
    slot->changed = static_cast<uint16_t>(is_expression(slot->style) || is_expression(slot->width) ||
                                          is_expression(slot->color));
  }
  if (!entry->pen) entry->pen = CreatePen(entry->style, entry->width, entry->color);
  SelectObject(context->dc, entry->pen);
  context->pen = entry;
}

// Deletes the handles but keeps the entries, their counts and the slots pointing to them, so that
// the next selection makes a handle again. GDI does not delete a pen or brush that is still
// selected into a device context, so select others first.
extern "C" void rzGdiCacheFree(RZ_INSTANCE* in, int keep_screen_fonts) {
  auto gone = [](auto*& handle) {
    if (handle) DeleteObject(handle);
    handle = nullptr;
  };
  for (auto* f = static_cast<RZ_FONT_CACHE*>(in->font_cache); f; f = f->next) {
    gone(f->printer);
    if (!keep_screen_fonts) {
      gone(f->screen);
      gone(f->measuring);
    }
  }
  for (auto* b = static_cast<RZ_BRUSH_CACHE*>(in->brush_cache); b; b = b->next) gone(b->brush);
  for (auto* p = static_cast<RZ_PEN_CACHE*>(in->pen_cache); p; p = p->next) gone(p->pen);
  // Entries marked shared keep their handle, since DestroyCursor is not meant for shared cursors.
  for (auto* c = static_cast<RZ_CURSOR_CACHE*>(in->cursor_cache); c; c = c->next)
    if (!c->shared && c->cursor) {
      DestroyCursor(c->cursor);
      c->cursor = nullptr;
    }
}
