// The height an object's text needs in its width, and blank texts.
#include "core/api/rzattrs.h"
#include "present/api/rzpresent.h"
#include "core/api/rzshapes.h"
#include "geometry_local.h"
#include "kvstg.h"
#include "shwinui.h"

namespace {

// The text drawing flags: word-wrapped, unclipped, measured, "&" as it
// stands; then the alignment's.
constexpr UINT kMeasureFlags = DT_WORDBREAK | DT_NOCLIP | DT_CALCRECT | DT_NOPREFIX;

UINT alignment_flags(int32_t alignment) {
  switch (alignment) {
    case 1: return DT_RIGHT;
    case 2: return DT_CENTER;
    case 3: return SH_WDT_JUSTIFY;
    default: return 0;
  }
}

// The height of the column's, compute's or text's text in a rectangle of
// its width and height; 0 for a blank text and without a device.
int32_t text_height(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row) {
  HDC dc = rz_geom_measure_dc(in, context);
  if (!dc) return 0;
  RzEvalRow at(in, row);
  RZ_OBJECT_SLOTS s;
  rzObjectSlots(object, &s);
  const RECT area = {0, 0, rz_geom_value(in, *s.position[2]), rz_geom_value(in, *s.position[3])};
  HFONT before = rzFontSelect(in, *s.font, context, 0);
  const UINT flags = kMeasureFlags | alignment_flags(rz_geom_value(in, *s.alignment));
  char* owned = nullptr;
  const char* text = nullptr;
  if (object->kind == RZ_OBJ_COLUMN)
    text = owned = rzItemFormatForDisplay(in, row, object);
  else if (object->kind == RZ_OBJ_COMPUTE)
    text = owned = rzComputeDisplayText(in, object, nullptr);
  else
    text = rzEvalAttrString(in, reinterpret_cast<RZ_TEXT_OBJ*>(object)->text);
  const int32_t height = rzIsBlankText(text) ? 0 : shWinDrawText(dc, text, -1, &area, flags, nullptr);
  if (owned) kvstg_fee(in->pool, owned);
  if (before) SelectObject(dc, before);
  return height;
}

}  // namespace

extern "C" int rzIsBlankText(const char* text) {
  if (!text) return 1;
  while (*text == ' ') ++text;
  return *text == 0;
}

extern "C" int32_t rzObjectAutoHeight(RZ_INSTANCE* in, RZ_OBJECT* object, RZ_DRAW_CONTEXT* context, int32_t row) {
  switch (object->kind) {
    case RZ_OBJ_COLUMN:
    case RZ_OBJ_COMPUTE:
    case RZ_OBJ_TEXT:
    case RZ_OBJ_REPORT: break;
    default: return 0;
  }
  if (!(object->flags & RZ_OBJF_HEIGHT_AUTOSIZE)) return rzObjectRowHeight(in, object, context, row, 0);
  RZ_LAYOUT_CACHE* cache = rz_geom_cache(object);
  if (cache && (cache->state & RZ_LC_HEIGHT_VALID)) return cache->height;
  const int32_t height = object->kind == RZ_OBJ_REPORT ? rz_geom_nested_height(in, object, context, row)
                                                       : text_height(in, object, context, row);
  if (cache) {
    cache->height = height;
    cache->state |= RZ_LC_HEIGHT_VALID;
  }
  return height;
}
